// PhysicsWorld: the fixed step, the engine callbacks and the contact events.
//
// Events are not taken from the engine's begin/end callbacks: those fire inside the step, stop for
// sleeping bodies and arrive a step late. Instead, after every step the touching and enabled pairs
// are listed, sorted by pair key and compared with the previous step's list.

#include <algorithm>
#include <cmath>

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

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  auto it = std::find_if(oneWaySolid.begin(), oneWaySolid.end(),
                         [contact](const auto& entry) { return entry.first == contact; });
  if (it == oneWaySolid.end()) return;
  *it = oneWaySolid.back();
  oneWaySolid.pop_back();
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

void PhysicsWorld::Impl::collectTouches() {
  touches.clear();
  for (b2Contact* c = world->GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    const b2Fixture* fa = c->GetFixtureA();
    const b2Fixture* fb = c->GetFixtureB();
    Touch t;
    t.trigger = fa->IsSensor() || fb->IsSensor();
    b2Vec2 normalAtoB(0.0f, 0.0f);
    b2Vec2 pointA, pointB;
    if (!t.trigger && c->GetManifold()->pointCount > 0) {
      b2WorldManifold manifold;
      c->GetWorldManifold(&manifold);
      normalAtoB = manifold.normal;
      // A merged side is named by the middle of the contact, which stays put while a body rests.
      const int count = c->GetManifold()->pointCount;
      pointA = pointB = count == 2 ? 0.5f * (manifold.points[0] + manifold.points[1]) : manifold.points[0];
      t.point = fromB2(manifold.points[0]);
    } else {
      // Triggers have no contact points: a merged side is named by where the other shape is.
      pointA = fb->GetAABB(c->GetChildIndexB()).GetCenter();
      pointB = fa->GetAABB(c->GetChildIndexA()).GetCenter();
    }
    uint32_t ia = resolve(fa, pointA);
    uint32_t ib = resolve(fb, pointB);
    b2Vec2 normalForA = -normalAtoB;  // from B towards A
    if (colliders[ia].serial > colliders[ib].serial) {
      std::swap(ia, ib);
      normalForA = normalAtoB;
    }
    const ColliderSlot& ca = colliders[ia];
    const ColliderSlot& cb = colliders[ib];
    t.key = (uint64_t(ca.serial) << 32) | cb.serial;
    t.a = colliderHandle(ia);
    t.b = colliderHandle(ib);
    t.bodyA = bodyHandle(ca.body);
    t.bodyB = bodyHandle(cb.body);
    t.userA = ca.desc.user;
    t.userB = cb.desc.user;
    t.normalForA = fromB2(normalForA);
    touches.push_back(t);
  }
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  touches.erase(std::unique(touches.begin(), touches.end(),
                            [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                touches.end());
}

namespace {

ContactEvent eventOf(const Touch& t, ContactPhase phase) {
  ContactEvent e;
  e.phase = phase;
  e.isTrigger = t.trigger;
  e.a = t.a;
  e.b = t.b;
  e.bodyA = t.bodyA;
  e.bodyB = t.bodyB;
  e.userA = t.userA;
  e.userB = t.userB;
  if (phase != ContactPhase::End) {
    e.normalForA = t.normalForA;
    e.normalForB = -t.normalForA;
    e.point = t.point;
  }
  return e;
}

}  // namespace

void PhysicsWorld::Impl::buildEvents() {
  events.clear();
  endEvents.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < touches.size() || j < previousTouches.size()) {
    if (j == previousTouches.size() || (i < touches.size() && touches[i].key < previousTouches[j].key)) {
      events.push_back(eventOf(touches[i++], ContactPhase::Begin));
    } else if (i == touches.size() || previousTouches[j].key < touches[i].key) {
      endEvents.push_back(eventOf(previousTouches[j++], ContactPhase::End));
    } else {
      events.push_back(eventOf(touches[i++], ContactPhase::Persist));
      ++j;
    }
  }
  events.insert(events.end(), endEvents.begin(), endEvents.end());
  std::swap(touches, previousTouches);
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  if (w.locked() || !(dt > 0.0f)) return;
  w.beforeStep(dt);
  w.world->Step(dt, kVelocityIterations, kPositionIterations);
  w.afterStep();
  w.collectTouches();
  w.buildEvents();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
  return impl_->events;
}

}  // namespace tw
