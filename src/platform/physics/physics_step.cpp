// PhysicsWorld: the fixed step, the engine callbacks and the contact events.
//
// Events are not taken from the engine's begin/end callbacks directly: those fire inside the step and
// say nothing while bodies sleep. The callbacks only keep the list of touching contacts (see
// LiveContact); after every step the touching and enabled pairs are listed from it, sorted by pair key
// and compared with the previous step's list.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_world.h"

namespace tw {

namespace {

// The engine's recommended solver iterations.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

}  // namespace

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  return layers.collides(layerOf(a), layerOf(b));
}

bool PhysicsWorld::Impl::oneWayAllows(const ColliderSlot& platform, bool platformIsA,
                                      b2Contact* contact) const {
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  const b2Vec2 towardsOther = platformIsA ? manifold.normal : -manifold.normal;
  const float facing =
      platform.desc.oneWay.rotationalOffsetDeg * kDegToRad + bodies[platform.body].body->GetAngle();
  const b2Vec2 surface(-std::sin(facing), std::cos(facing));
  const float halfArc = platform.desc.oneWay.surfaceArcDeg * 0.5f * kDegToRad;
  return b2Dot(towardsOther, surface) >= std::cos(halfArc) - 1e-6f;
}

void PhysicsWorld::Impl::PreSolve(b2Contact* contact, const b2Manifold*) {
  if (oneWayColliders == 0) return;
  const b2Fixture* fa = contact->GetFixtureA();
  const b2Fixture* fb = contact->GetFixtureB();
  const uintptr_t ta = tagOf(fa);
  const uintptr_t tb = tagOf(fb);
  const ColliderSlot* a = (ta & kRunTag) ? nullptr : &colliders[ta - 1];
  const ColliderSlot* b = (tb & kRunTag) ? nullptr : &colliders[tb - 1];
  const bool aOneWay = a && a->desc.oneWay.enabled;
  const bool bOneWay = b && b->desc.oneWay.enabled;
  if (!aOneWay && !bOneWay) return;

  // Decided once when the pair starts touching, so a body half-way through is not pushed out.
  auto it = std::find_if(oneWaySolid.begin(), oneWaySolid.end(),
                         [contact](const auto& entry) { return entry.first == contact; });
  bool solid;
  if (it != oneWaySolid.end()) {
    solid = it->second;
  } else {
    solid = (!aOneWay || oneWayAllows(*a, true, contact)) && (!bOneWay || oneWayAllows(*b, false, contact));
    oneWaySolid.emplace_back(contact, solid);
  }
  if (!solid) contact->SetEnabled(false);
}

namespace {

/// A fixture's tag in 32 bits: collider index + 1, or the run index with the top bit.
uint64_t shortTag(const b2Fixture* fixture) {
  const uintptr_t tag = tagOf(fixture);
  return (tag & kRunTag) ? (uint64_t(1) << 31) | (tag & ~kRunTag) : tag;
}

uint64_t contactId(const b2Contact* contact) {
  const uint64_t a = shortTag(contact->GetFixtureA());
  const uint64_t b = shortTag(contact->GetFixtureB());
  return a < b ? (a << 32) | b : (b << 32) | a;
}

b2Body* watched(const b2Fixture* fixture) {
  b2Body* body = const_cast<b2Fixture*>(fixture)->GetBody();
  return body->GetType() == b2_staticBody ? nullptr : body;
}

bool byId(const LiveContact& x, const LiveContact& y) {
  return x.id < y.id;
}

}  // namespace

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  begun.push_back(
      {contact, contactId(contact), watched(contact->GetFixtureA()), watched(contact->GetFixtureB()), 0});
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  // Ended in the step it began (or before a step folded it in).
  for (LiveContact& entry : begun) {
    if (entry.contact != contact) continue;
    entry = begun.back();
    begun.pop_back();
    return;
  }
  LiveContact probe;
  probe.id = contactId(contact);
  auto [first, last] = std::equal_range(live.begin(), live.end(), probe, byId);
  for (auto it = first; it != last; ++it) {
    if (it->contact != contact) continue;
    it->contact = nullptr;
    ++endedLive;
    break;
  }
  if (oneWaySolid.empty()) return;
  auto it = std::find_if(oneWaySolid.begin(), oneWaySolid.end(),
                         [contact](const auto& entry) { return entry.first == contact; });
  if (it == oneWaySolid.end()) return;
  *it = oneWaySolid.back();
  oneWaySolid.pop_back();
}

bool PhysicsWorld::Impl::updateLive() {
  const bool ended = endedLive > 0;
  if (ended) {
    std::erase_if(live, [](const LiveContact& entry) { return entry.contact == nullptr; });
    endedLive = 0;
  }
  if (begun.empty()) return ended;
  std::sort(begun.begin(), begun.end(), byId);
  // Merged into a kept scratch list, not in place: std::inplace_merge takes a buffer from the heap
  // every time, and contacts begin in most frames of a busy level.
  mergedLive.clear();
  std::merge(live.begin(), live.end(), begun.begin(), begun.end(), std::back_inserter(mergedLive), byId);
  live.swap(mergedLive);
  begun.clear();
  return true;
}

void PhysicsWorld::Impl::beforeStep(float dt) {
  for (uint32_t index : movingBodies) {
    BodySlot& slot = bodies[index];
    const b2Vec2 gap = tw::toB2(slot.moveTarget) - slot.body->GetPosition();
    slot.body->SetLinearVelocity((1.0f / dt) * gap);
  }
  for (uint32_t index : frozenBodies) {
    BodySlot& slot = bodies[index];
    b2Vec2 v = slot.body->GetLinearVelocity();
    if (slot.freezeX) v.x = 0.0f;
    if (slot.freezeY) v.y = 0.0f;
    slot.body->SetLinearVelocity(v);
  }
}

void PhysicsWorld::Impl::afterStep() {
  for (uint32_t index : movingBodies) {
    BodySlot& slot = bodies[index];
    slot.moving = false;
    slot.body->SetLinearVelocity(slot.velocityBeforeMove);
    const b2Vec2 target = tw::toB2(slot.moveTarget);
    if (slot.body->GetPosition() != target) slot.body->SetTransform(target, slot.body->GetAngle());
  }
  movingBodies.clear();
  for (uint32_t index : frozenBodies) {
    BodySlot& slot = bodies[index];
    b2Vec2 p = slot.body->GetPosition();
    const b2Vec2 before = p;
    if (slot.freezeX) p.x = slot.frozenAt.x;
    if (slot.freezeY) p.y = slot.frozenAt.y;
    if (p != before) slot.body->SetTransform(p, slot.body->GetAngle());
    b2Vec2 v = slot.body->GetLinearVelocity();
    if (slot.freezeX) v.x = 0.0f;
    if (slot.freezeY) v.y = 0.0f;
    slot.body->SetLinearVelocity(v);
  }
}

namespace {

/// The normal (from fixture A to fixture B) and the points of a touching contact: the engine's world
/// manifold, without the separations that are not used here.
struct ContactGeometry {
  b2Vec2 normal{0.0f, 0.0f};
  b2Vec2 first{0.0f, 0.0f};   ///< world position of the first point
  b2Vec2 middle{0.0f, 0.0f};  ///< middle of all points
};

b2Vec2 pointOnFace(b2Vec2 clip, b2Vec2 plane, b2Vec2 n, float radiusFace, float radiusOther) {
  const b2Vec2 onFace = clip + (radiusFace - b2Dot(clip - plane, n)) * n;
  const b2Vec2 onOther = clip - radiusOther * n;
  return 0.5f * (onFace + onOther);
}

ContactGeometry geometryOf(b2Contact* c, const b2Fixture* fa, const b2Fixture* fb) {
  const b2Manifold& m = *c->GetManifold();
  const b2Transform& xfA = fa->GetBody()->GetTransform();
  const b2Transform& xfB = fb->GetBody()->GetTransform();
  const float rA = fa->GetShape()->m_radius;
  const float rB = fb->GetShape()->m_radius;
  ContactGeometry g;
  b2Vec2 points[b2_maxManifoldPoints] = {b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
  switch (m.type) {
    case b2Manifold::e_circles: {
      const b2Vec2 pA = b2Mul(xfA, m.localPoint);
      const b2Vec2 pB = b2Mul(xfB, m.points[0].localPoint);
      g.normal.Set(1.0f, 0.0f);
      if (b2DistanceSquared(pA, pB) > b2_epsilon * b2_epsilon) {
        g.normal = pB - pA;
        g.normal.Normalize();
      }
      points[0] = 0.5f * ((pA + rA * g.normal) + (pB - rB * g.normal));
      break;
    }
    case b2Manifold::e_faceA: {
      g.normal = b2Mul(xfA.q, m.localNormal);
      const b2Vec2 plane = b2Mul(xfA, m.localPoint);
      for (int i = 0; i < m.pointCount; ++i)
        points[i] = pointOnFace(b2Mul(xfB, m.points[i].localPoint), plane, g.normal, rA, rB);
      break;
    }
    case b2Manifold::e_faceB: {
      const b2Vec2 n = b2Mul(xfB.q, m.localNormal);
      const b2Vec2 plane = b2Mul(xfB, m.localPoint);
      for (int i = 0; i < m.pointCount; ++i)
        points[i] = pointOnFace(b2Mul(xfA, m.points[i].localPoint), plane, n, rB, rA);
      g.normal = -n;  // always from A to B
      break;
    }
  }
  g.first = points[0];
  g.middle = m.pointCount == 2 ? 0.5f * (points[0] + points[1]) : points[0];
  return g;
}

}  // namespace

uint64_t PhysicsWorld::Impl::fill(b2Contact* c, ContactEvent& e) const {
  const b2Fixture* fa = c->GetFixtureA();
  const b2Fixture* fb = c->GetFixtureB();
  const bool trigger = fa->IsSensor() || fb->IsSensor();
  ContactGeometry g;
  b2Vec2 whereA(0.0f, 0.0f), whereB(0.0f, 0.0f);  // where each side is named, for merged runs
  if (!trigger) {
    g = geometryOf(c, fa, fb);
    // The middle of the contact stays put while a body rests, unlike its first point.
    whereA = whereB = g.middle;
  } else if ((tagOf(fa) | tagOf(fb)) & kRunTag) {
    // Triggers have no contact points: a merged side is named by where the other shape is.
    whereA = fb->GetAABB(c->GetChildIndexB()).GetCenter();
    whereB = fa->GetAABB(c->GetChildIndexA()).GetCenter();
  }
  uint32_t ia = resolve(fa, whereA);
  uint32_t ib = resolve(fb, whereB);
  b2Vec2 normalForA = -g.normal;  // from B towards A
  if (colliders[ia].serial > colliders[ib].serial) {
    std::swap(ia, ib);
    normalForA = g.normal;
  }
  const ColliderSlot& ca = colliders[ia];
  const ColliderSlot& cb = colliders[ib];
  e.isTrigger = trigger;
  e.a = colliderHandle(ia);
  e.b = colliderHandle(ib);
  e.bodyA = bodyHandle(ca.body);
  e.bodyB = bodyHandle(cb.body);
  e.userA = ca.desc.user;
  e.userB = cb.desc.user;
  e.normalForA = fromB2(normalForA);
  e.normalForB = -e.normalForA;
  e.point = fromB2(g.first);
  return (uint64_t(ca.serial) << 32) | cb.serial;
}

bool PhysicsWorld::Impl::refresh(size_t at) {
  LiveContact& entry = live[at];
  entry.fresh = static_cast<int32_t>(freshEvents.size());
  const uint64_t key = fill(entry.contact, freshEvents.emplace_back());
  const bool sameKey = key == entry.key;
  entry.key = key;
  freshAt.push_back(entry.touchAt);
  freshLive.push_back(static_cast<uint32_t>(at));
  return sameKey;
}

bool PhysicsWorld::Impl::refreshAwakePairs() {
  // The entries still stand where they stood: only last step's fresh ones need their mark cleared.
  for (uint32_t at : freshLive) live[at].fresh = -1;
  freshLive.clear();
  bool sameKeys = true;
  for (const BodyId& awake : awakeAfterStep) {
    for (b2ContactEdge* edge = bodies[awake.index].body->GetContactList(); edge; edge = edge->next) {
      b2Contact* c = edge->contact;
      if (!c->IsTouching()) continue;
      LiveContact probe;
      probe.id = contactId(c);
      auto it = std::lower_bound(live.begin(), live.end(), probe, byId);
      // A pair of two awake bodies is met from both.
      if (it == live.end() || it->contact != c || it->fresh >= 0) continue;
      sameKeys &= refresh(static_cast<size_t>(it - live.begin()));
    }
  }
  return sameKeys;
}

void PhysicsWorld::Impl::collectTouches() {
  const bool liveChanged = updateLive();
  freshEvents.clear();
  freshAt.clear();
  // Only one-way surfaces switch contacts off, and each switched-off contact has its decision listed.
  const bool someDisabled = !oneWaySolid.empty();
  bool keepOrder = touchOrderHolds && !liveChanged && !someDisabled;
  // Every call that moves or reshapes a body wakes what it touches, so a pair of sleeping bodies is
  // exactly as it was after the last step: its key and last step's event still hold. When no pair came
  // or went, the awake bodies' own contacts are all there is to look at.
  if (keepOrder) {
    keepOrder = refreshAwakePairs();
  } else {
    freshLive.clear();
    for (size_t at = 0; at < live.size(); ++at) {
      LiveContact& entry = live[at];
      entry.fresh = -1;
      if (someDisabled && !entry.contact->IsEnabled()) continue;
      const bool awake =
          (entry.watchA && entry.watchA->IsAwake()) || (entry.watchB && entry.watchB->IsAwake());
      if (awake || entry.key == 0) keepOrder &= refresh(at);
    }
  }
  touchesAsLastStep = false;
  if (!keepOrder) {
    sortTouches(someDisabled);
    return;
  }
  // The same keys in the same live order: sorting them would give last step's list again.
  if (eventBuffers[currentEvents].size() == previousTouches.size()) {
    touchesAsLastStep = true;
    return;
  }
  touches = previousTouches;
  for (Touch& t : touches) t.fresh = live[t.liveAt].fresh;
}

namespace {

/// Sorts by key by insertion, for a list that is nearly in order already: false, with the list in
/// some other order, when that would take more than a few moves per entry.
bool sortNearlyInOrder(std::vector<Touch>& touches) {
  size_t moves = 0;
  const size_t budget = 4 * touches.size() + 16;
  for (size_t i = 1; i < touches.size(); ++i) {
    const Touch t = touches[i];
    size_t at = i;
    for (; at > 0 && touches[at - 1].key > t.key; --at) {
      touches[at] = touches[at - 1];
      if (++moves > budget) return false;
    }
    touches[at] = t;
  }
  return true;
}

bool sameKey(const Touch& x, const Touch& y) {
  return x.key == y.key;
}

}  // namespace

void PhysicsWorld::Impl::listTouches(bool someDisabled) {
  touches.clear();
  for (size_t i = 0; i < live.size(); ++i) {
    const LiveContact& entry = live[i];
    if (someDisabled && !entry.contact->IsEnabled()) continue;
    touches.push_back({entry.key, entry.contact, entry.fresh, static_cast<uint32_t>(i)});
  }
}

void PhysicsWorld::Impl::sortTouches(bool someDisabled) {
  // The live list is by engine contact, which mostly follows the order of the keys: an insertion sort
  // takes a few steps then. Its order is the only one when no two keys are equal; otherwise (engine
  // contacts of one pair, in merged runs) which of them stands for the pair is what the library's
  // sort of the live order makes of it, as always.
  listTouches(someDisabled);
  if (!sortNearlyInOrder(touches) ||
      std::adjacent_find(touches.begin(), touches.end(), sameKey) != touches.end()) {
    listTouches(someDisabled);
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    touches.erase(std::unique(touches.begin(), touches.end(), sameKey), touches.end());
  }
  for (LiveContact& entry : live) entry.touchAt = -1;
  for (size_t i = 0; i < touches.size(); ++i) live[touches[i].liveAt].touchAt = static_cast<int32_t>(i);
  touchOrderHolds = !someDisabled;
}

bool PhysicsWorld::Impl::sameTouchesAsLastStep() const {
  if (touches.size() != previousTouches.size() || eventBuffers[currentEvents].size() != touches.size())
    return false;
  for (size_t i = 0; i < touches.size(); ++i)
    if (touches[i].key != previousTouches[i].key) return false;
  return true;
}

void PhysicsWorld::Impl::buildEvents() {
  if (touchesAsLastStep) {
    // The usual step of a resting scene: last step's events become this step's in place, only the
    // pairs with an awake body taking their fresh event.
    std::vector<ContactEvent>& events = eventBuffers[currentEvents];
    bool sameLayout = lastAllPersist;
    if (!sameLayout) continueInPlace(events);
    for (size_t slot = 0; slot < freshAt.size(); ++slot) {
      if (freshAt[slot] < 0) continue;  // a pair listed once already under another engine contact
      const size_t at = static_cast<size_t>(freshAt[slot]);
      ContactEvent& e = events[at];
      if (freshEvents[slot].isTrigger != e.isTrigger) triggerFlipped(at, sameLayout, events);
      e = freshEvents[slot];
      e.phase = ContactPhase::Persist;
    }
    if (!lastAllPersist)
      for (ContactEvent& e : events) e.phase = ContactPhase::Persist;
    if (!sameLayout) ++eventsLayout;
    lastAllPersist = true;
    return;
  }
  if (sameTouchesAsLastStep()) {
    // The usual step: nothing began or ended. Last step's events become this step's in place, the
    // pairs with an awake body taking their fresh event.
    std::vector<ContactEvent>& events = eventBuffers[currentEvents];
    bool sameLayout = lastAllPersist;
    if (!sameLayout) continueInPlace(events);
    for (size_t i = 0; i < touches.size(); ++i) {
      ContactEvent& e = events[i];
      if (touches[i].fresh >= 0) {
        const ContactEvent& fresh = freshEvents[static_cast<size_t>(touches[i].fresh)];
        if (fresh.isTrigger != e.isTrigger) triggerFlipped(i, sameLayout, events);
        e = fresh;
      }
      e.phase = ContactPhase::Persist;
    }
    if (!sameLayout) ++eventsLayout;
    lastAllPersist = true;
    std::swap(touches, previousTouches);
    return;
  }
  ++eventsLayout;
  lastAllPersist = false;
  const std::vector<ContactEvent>& previous = eventBuffers[currentEvents];
  currentEvents ^= 1;
  std::vector<ContactEvent>& out = eventBuffers[currentEvents];
  out.clear();
  endEvents.clear();
  continued.clear();
  size_t i = 0;
  size_t j = 0;
  bool someGrouped = false;
  while (i < touches.size() || j < previousTouches.size()) {
    if (j == previousTouches.size() || (i < touches.size() && touches[i].key < previousTouches[j].key)) {
      const Touch& t = touches[i++];
      if (t.fresh >= 0)
        out.push_back(freshEvents[static_cast<size_t>(t.fresh)]);
      else
        fill(t.contact, out.emplace_back());
      out.back().phase = ContactPhase::Begin;
      someGrouped = someGrouped || grouped(out.back());
      continued.push_back(-1);
    } else if (i == touches.size() || previousTouches[j].key < touches[i].key) {
      ContactEvent& e = endEvents.emplace_back(previous[j++]);
      e.phase = ContactPhase::End;
      e.normalForA = e.normalForB = e.point = Vec2{};
      someGrouped = someGrouped || grouped(e);
    } else {
      // Pairs persist in runs: a run's events are copied in one go, then those of pairs with an awake
      // body take their fresh event.
      size_t run = 1;
      while (i + run < touches.size() && j + run < previousTouches.size() &&
             touches[i + run].key == previousTouches[j + run].key)
        ++run;
      const size_t first = out.size();
      out.insert(out.end(), previous.begin() + static_cast<std::ptrdiff_t>(j),
                 previous.begin() + static_cast<std::ptrdiff_t>(j + run));
      for (size_t k = 0; k < run; ++k, ++i, ++j) {
        ContactEvent& e = out[first + k];
        if (touches[i].fresh >= 0) e = freshEvents[static_cast<size_t>(touches[i].fresh)];
        e.phase = ContactPhase::Persist;
        const bool persisted =
            previous[j].phase == ContactPhase::Persist && previous[j].isTrigger == e.isTrigger;
        continued.push_back(persisted ? static_cast<int32_t>(j) : -1);
      }
    }
  }
  if (someGrouped) joinGroups(out, endEvents);
  out.insert(out.end(), endEvents.begin(), endEvents.end());
  continued.resize(out.size(), -1);
  std::swap(touches, previousTouches);
}

bool PhysicsWorld::Impl::grouped(const ContactEvent& e) const {
  const ColliderSlot* a = collider(e.a);
  const ColliderSlot* b = collider(e.b);
  return (a && a->grouped) || (b && b->grouped);
}

void PhysicsWorld::Impl::joinGroups(std::vector<ContactEvent>& events, std::vector<ContactEvent>& ends) {
  // A side stands for its group, or for its collider alone (its handle, which is never reused).
  auto sideOf = [this](ColliderId id) {
    const ColliderSlot* slot = collider(id);
    if (slot && slot->grouped) return slot->desc.group;
    return uint64_t(1) << 63 | uint64_t(id.generation) << 32 | id.index;
  };
  auto list = [&](const std::vector<ContactEvent>& from, bool end) {
    for (size_t k = 0; k < from.size(); ++k) {
      if (!grouped(from[k])) continue;
      const uint64_t a = sideOf(from[k].a);
      const uint64_t b = sideOf(from[k].b);
      groupedEvents.push_back(
          {std::min(a, b), std::max(a, b), from[k].isTrigger, end, static_cast<uint32_t>(k)});
    }
  };
  groupedEvents.clear();
  list(events, false);
  list(ends, true);
  // By the pair of groups; within one, the step's begins and persists in event order, then its ends.
  std::sort(groupedEvents.begin(), groupedEvents.end(), [](const GroupedEvent& x, const GroupedEvent& y) {
    return std::tie(x.low, x.high, x.trigger, x.end, x.at) < std::tie(y.low, y.high, y.trigger, y.end, y.at);
  });
  droppedEnds.assign(ends.size(), 0);
  bool someDropped = false;
  for (size_t first = 0; first < groupedEvents.size();) {
    size_t last = first;
    bool touchedBefore = false;
    bool touchesNow = false;
    for (; last < groupedEvents.size() && groupedEvents[last].low == groupedEvents[first].low &&
           groupedEvents[last].high == groupedEvents[first].high &&
           groupedEvents[last].trigger == groupedEvents[first].trigger;
         ++last) {
      const GroupedEvent& g = groupedEvents[last];
      touchesNow |= !g.end;
      touchedBefore |= g.end || events[g.at].phase == ContactPhase::Persist;
    }
    bool beginTold = touchedBefore;
    bool endTold = touchesNow;
    for (size_t k = first; k < last; ++k) {
      const GroupedEvent& g = groupedEvents[k];
      if (g.end) {
        someDropped |= endTold;
        droppedEnds[g.at] = endTold;
        endTold = true;
      } else if (events[g.at].phase == ContactPhase::Begin) {
        if (beginTold) events[g.at].phase = ContactPhase::Persist;
        beginTold = true;
      }
    }
    first = last;
  }
  if (!someDropped) return;
  size_t kept = 0;
  for (size_t k = 0; k < ends.size(); ++k)
    if (!droppedEnds[k]) ends[kept++] = ends[k];
  ends.resize(kept);
}

void PhysicsWorld::Impl::continueInPlace(const std::vector<ContactEvent>& events) {
  continued.resize(events.size());
  for (size_t i = 0; i < events.size(); ++i)
    continued[i] = events[i].phase == ContactPhase::Persist ? static_cast<int32_t>(i) : -1;
}

void PhysicsWorld::Impl::triggerFlipped(size_t at, bool& sameLayout,
                                        const std::vector<ContactEvent>& events) {
  if (sameLayout) continueInPlace(events);
  sameLayout = false;
  continued[at] = -1;
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  if (w.locked() || !(dt > 0.0f)) return;
  w.buildPending();
  w.beforeStep(dt);
  w.stepped = true;
  w.world->Step(dt, kVelocityIterations, kPositionIterations);
  w.afterStep();
  w.awakeAfterStep.clear();
  for (const Impl::MovableBody& m : w.movable)
    if (m.body->IsAwake()) w.awakeAfterStep.push_back(w.bodyHandle(m.index));
  w.collectTouches();
  w.buildEvents();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
  return impl_->eventBuffers[impl_->currentEvents];
}

uint64_t PhysicsWorld::eventsLayout() const {
  return impl_->eventsLayout;
}

const std::vector<int32_t>& PhysicsWorld::continuedEvents() const {
  return impl_->continued;
}

}  // namespace tw
