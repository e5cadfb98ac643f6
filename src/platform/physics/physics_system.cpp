#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/present/draw_list.h"

namespace tw {
namespace {

LayerMatrix matrixFrom(const ProjectSettings& s) {
  LayerMatrix m;
  for (int i = 0; i < 32; ++i) m.rows[i] = s.collisionMatrix[i];
  return m;
}

int depthOf(const GameObject& o) {
  int d = 0;
  for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

Vec2 absolute(Vec2 v) {
  return {std::fabs(v.x), std::fabs(v.y)};
}

}  // namespace

Physics2D::Physics2D(Runtime& runtime)
    : rt_(runtime),
      world_(std::make_unique<PhysicsWorld>(runtime.settings().gravity, matrixFrom(runtime.settings()))) {}

Physics2D::~Physics2D() = default;

void Physics2D::discardWorld() {
  world_ = std::make_unique<PhysicsWorld>(rt_.settings().gravity, matrixFrom(rt_.settings()));
}

Physics2D& Physics2D::install(Runtime& runtime) {
  auto system = std::make_unique<Physics2D>(runtime);
  Physics2D& ref = *system;
  runtime.setPhysics(std::move(system));
  return ref;
}

Physics2D* Physics2D::of(const GameRuntime& runtime) {
  return runtime.physics();
}

// --- Registration --------------------------------------------------------------------------------

Physics2D::BodyEntry& Physics2D::entryFor(GameObject& object, RigidBody2D* rigidBody) {
  if (auto it = byObject_.find(&object); it != byObject_.end()) return *it->second;
  auto entry = std::make_unique<BodyEntry>();
  entry->object = &object;
  entry->raw = &object;
  entry->rigidBody = rigidBody;
  entry->rigidBodyRaw = rigidBody;
  const Pose pose = object.worldPose();
  BodyDesc desc;
  desc.position = pose.position;
  desc.angleDeg = pose.rotationDeg;
  desc.user = object.id();
  if (rigidBody) {
    desc.type = rigidBody->bodyType;
    desc.velocity = rigidBody->initialVelocity;
    desc.gravityScale = rigidBody->gravityScale;
    desc.mass = rigidBody->mass;
    desc.linearDamping = rigidBody->linearDrag;
    desc.freezeX = rigidBody->freezePositionX;
    desc.freezeY = rigidBody->freezePositionY;
    desc.freezeRotation = rigidBody->freezeRotation;
    desc.enabled = rigidBody->simulated && rigidBody->isActiveAndEnabled();
  }
  entry->id = world_->createBody(desc);
  if (rigidBody) rigidBody->handle = entry->id;
  entry->depth = depthOf(object);
  entry->parented = object.parent() != nullptr;
  orderDirty_ = true;
  byObject_[&object] = entry.get();
  if (byBodyIndex_.size() <= entry->id.index) byBodyIndex_.resize(entry->id.index + 1);
  byBodyIndex_[entry->id.index] = entry.get();
  watch(object, *entry);
  bodies_.push_back(std::move(entry));
  return *bodies_.back();
}

void Physics2D::bodyEnabled(RigidBody2D& body, bool enabled) {
  BodyEntry& e = entryFor(body.gameObject(), &body);
  world_->setEnabled(e.id, enabled && body.simulated);
}

void Physics2D::bodyDestroyed(RigidBody2D& body) {
  auto it = byObject_.find(&body.gameObject());
  if (it == byObject_.end() || it->second->rigidBody.get() != &body) return;
  BodyEntry& e = *it->second;
  ++listenersVersion_;
  for (ColliderEntry* c : e.colliders) {
    c->id = {};
    c->body = nullptr;
    listeners_[c->tag].bodyObject = nullptr;
    listeners_[c->tag].bodyHears = 0;
  }
  retire(e);
}

// Everything but the entry itself goes at once, in time independent of the scene's size; the entry
// leaves bodies_ before the next step (a scene taken down object by object must not be quadratic).
void Physics2D::retire(BodyEntry& e) {
  world_->destroyBody(e.id);
  e.object = nullptr;
  if (auto it = byObject_.find(e.raw); it != byObject_.end() && it->second == &e) byObject_.erase(it);
  if (e.id.index < byBodyIndex_.size() && byBodyIndex_[e.id.index] == &e) byBodyIndex_[e.id.index] = nullptr;
  for (GameObject* watched : e.watched)
    if (auto it = watchers_.find(watched); it != watchers_.end() && it->second == &e) watchers_.erase(it);
  if (e.dirty) std::erase(dirty_, &e);
  retiredBodies_ = true;
  orderDirty_ = true;  // the movers list is rebuilt before the next step
}

Vec2 Physics2D::offsetOn(const Collider& c, const BodyEntry& body) {
  const GameObject& o = c.gameObject();
  const Pose pose = o.worldPose();
  // Offsets scale with the object; a mirrored object mirrors its offset.
  Vec2 offset{c.offset.x * pose.scale.x, c.offset.y * pose.scale.y};
  if (&o != body.raw) offset += body.raw->worldPose().applyInverse(pose.position);
  return offset;
}

ColliderDesc Physics2D::describe(const Collider& c, const BodyEntry& body) const {
  ColliderDesc d;
  const GameObject& o = c.gameObject();
  const Pose pose = o.worldPose();
  d.offset = offsetOn(c, body);
  // Sizes scale with the object.
  const Vec2 scale = absolute(pose.scale);
  if (auto* box = dynamic_cast<const BoxCollider2D*>(&c))
    d.size = {box->size.x * scale.x, box->size.y * scale.y};
  if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c))
    d.radius = circle->radius * std::max(scale.x, scale.y);
  d.trigger = c.isTrigger;
  d.enabled = c.isActiveAndEnabled();
  d.layer = o.layer();
  d.friction = c.friction;
  d.bounciness = c.bounciness;
  d.mergeable = c.mergeable && !body.rigidBody;
  // An object's colliders touch another object as one: its contact lasts while any of them touches.
  d.group = o.id();
  if (auto* effector = o.getComponent<PlatformEffector2D>(); effector && effector->isActiveAndEnabled()) {
    d.oneWay.enabled = effector->useOneWay;
    d.oneWay.rotationalOffsetDeg = effector->rotationalOffset;
    d.oneWay.surfaceArcDeg = effector->surfaceArc;
  }
  return d;
}

void Physics2D::attachCollider(Collider& c) {
  RigidBody2D* rb = c.attachedBody();
  BodyEntry& body = rb ? entryFor(rb->gameObject(), rb) : entryFor(c.gameObject(), nullptr);
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &c;
  entry->body = &body;
  entry->scale = c.gameObject().worldPose().scale;
  entry->onChild = &c.gameObject() != body.object.get();
  if (entry->onChild) watch(c.gameObject(), body);
  ColliderDesc desc = describe(c, body);
  const uint64_t tag = nextTag_++;
  desc.user = tag;
  entry->id =
      dynamic_cast<CircleCollider2D*>(&c) ? world_->addCircle(body.id, desc) : world_->addBox(body.id, desc);
  c.handle = entry->id;
  body.colliders.push_back(entry.get());
  if (desc.mergeable) mergePending_ = true;
  colliderTags_[&c] = tag;
  entry->tag = tag;
  if (colliders_.size() <= tag) {
    colliders_.resize(tag + 1);
    listeners_.resize(tag + 1);
    bodyAnswering_.resize(tag + 1);
  }
  colliders_[tag] = std::move(entry);
  ++listenersVersion_;
  Listener& to = listeners_[tag];
  to.collider = &c;
  to.object = &c.gameObject();
  if (rb && &rb->gameObject() != to.object) to.bodyObject = &rb->gameObject();
}

void Physics2D::colliderEnabled(Collider& c, bool enabled) {
  auto it = colliderTags_.find(&c);
  if (it == colliderTags_.end()) {
    if (enabled) attachCollider(c);
    return;
  }
  ColliderEntry& e = *colliders_[it->second];
  if (e.id.valid()) world_->setEnabled(e.id, enabled);
}

void Physics2D::colliderShapeChanged(Collider& c) {
  auto it = colliderTags_.find(&c);
  if (it == colliderTags_.end()) return;
  ColliderEntry& e = *colliders_[it->second];
  if (!e.id.valid() || !e.body) return;
  const ColliderDesc d = describe(c, *e.body);
  world_->setTrigger(e.id, d.trigger);
  world_->setOffset(e.id, d.offset);
  if (dynamic_cast<CircleCollider2D*>(&c))
    world_->setRadius(e.id, d.radius);
  else
    world_->setSize(e.id, d.size);
  world_->setOneWay(e.id, d.oneWay);
}

void Physics2D::colliderDestroyed(Collider& c) {
  auto it = colliderTags_.find(&c);
  if (it == colliderTags_.end()) return;
  const uint64_t tag = it->second;
  ColliderEntry& e = *colliders_[tag];
  endContactsOf(tag, c);
  if (e.id.valid()) world_->removeCollider(e.id);
  if (e.body) std::erase(e.body->colliders, &e);
  colliderTags_.erase(it);
  // The entry stays until the end events that name it have been dispatched.
  BodyEntry* body = e.body;
  e.collider = nullptr;
  e.body = nullptr;
  listeners_[tag] = {};
  ++listenersVersion_;
  removedTags_.push_back(tag);
  // The implicit static body of loose colliders goes with its last one.
  if (body && !body->rigidBody && body->colliders.empty() && body->object) retire(*body);
}

void Physics2D::effectorChanged(GameObject& object) {
  for (const auto& c : object.components())
    if (auto* collider = dynamic_cast<Collider*>(c.get())) colliderShapeChanged(*collider);
}

Collider* Physics2D::colliderOf(ColliderId id) const {
  const ColliderDesc* d = world_->desc(id);
  if (!d) return nullptr;
  const ColliderEntry* e = entryOf(d->user);
  return e ? e->collider.get() : nullptr;
}

// --- The step ------------------------------------------------------------------------------------

void Physics2D::step(float dt) {
  if (mergePending_) {
    world_->mergeStaticColliders();
    mergePending_ = false;
  }
  syncBeforeStep();
  world_->step(dt);
  writeBack();
  dispatch();
}

void Physics2D::syncBeforeStep() {
  if (retiredBodies_) {
    std::erase_if(bodies_, [](const std::unique_ptr<BodyEntry>& e) { return !e->object; });
    retiredBodies_ = false;
  }
  // Only bodies whose objects code touched since the last step (moved, re-parented, scaled, put on
  // another layer) are brought in line; the world already holds everything else.
  for (size_t i = 0; i < dirty_.size(); ++i) {
    BodyEntry* e = dirty_[i];
    e->dirty = false;
    GameObject* o = e->raw;
    // A child moved on its own leaves the body where it is (and a kinematic move it has pending).
    if (e->moved) {
      e->moved = false;
      const Pose pose = o->worldPose();
      world_->setPosition(e->id, pose.position);
      if (!e->rigidBody || !e->rigidBody->freezeRotation) world_->setAngleDeg(e->id, pose.rotationDeg);
    }
    for (ColliderEntry* c : e->colliders) {
      Collider* collider = c->collider.get();
      if (!collider) continue;
      syncLayer(*c);
      const Vec2 scale = collider->gameObject().worldPose().scale;
      if (!(scale == c->scale)) {
        c->scale = scale;
        colliderShapeChanged(*collider);
      }
      // A collider on a child goes where the child went.
      if (!c->onChild) continue;
      const Vec2 offset = offsetOn(*collider, *e);
      if (const ColliderDesc* d = world_->desc(c->id); d && !(d->offset == offset))
        world_->setOffset(c->id, offset);
    }
    const int depth = depthOf(*o);
    const bool parented = o->parent() != nullptr;
    if (depth != e->depth || parented != e->parented) orderDirty_ = true;
    e->parented = parented;
  }
  dirty_.clear();
  // After the moves: a body re-parented since the last step is in its new place in the order already.
  if (orderDirty_) {
    for (auto& e : bodies_)
      if (e->object) {
        e->depth = depthOf(*e->object);
        e->parented = e->object->parent() != nullptr;
      }
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const auto& a, const auto& b) { return a->depth < b->depth; });
    movers_.clear();
    parentedMovers_.clear();
    for (auto& e : bodies_) {
      e->moverIndex = -1;
      if (!e->rigidBody) continue;
      e->moverIndex = static_cast<int>(movers_.size());
      movers_.push_back(e.get());
      if (e->parented) parentedMovers_.push_back(e.get());
    }
    orderDirty_ = false;
  }
  // Only moving bodies under a parent are carried by it in the write-back; the rest need no start pose.
  for (BodyEntry* e : parentedMovers_) e->before = world_->position(e->id);
}

void Physics2D::watch(GameObject& object, BodyEntry& entry) {
  watchers_[&object] = &entry;
  entry.watched.push_back(&object);
  object.watchTransform(true);
}

void Physics2D::transformTouched(GameObject& object) {
  if (writingBack_) return;
  auto it = watchers_.find(&object);
  if (it == watchers_.end()) return;
  BodyEntry* e = it->second;
  if (&object == e->raw) e->moved = true;
  if (e->dirty || !e->object) return;
  e->dirty = true;
  dirty_.push_back(e);
}

void Physics2D::syncLayer(ColliderEntry& entry) {
  const int layer = entry.collider->gameObject().layer();
  const ColliderDesc* d = world_->desc(entry.id);
  if (d && d->layer != layer) world_->setLayer(entry.id, layer);
}

void Physics2D::writeBack() {
  // The poses written here come from the world: they must not mark the bodies as moved by code.
  writingBack_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{writingBack_};
  // A sleeping body is where the last write-back (or code) put it, unless a parent carried it: of the
  // bodies at the root only those the step left awake are written, in the movers' order. The roots come
  // first, then the bodies under parents in depth order: a child's carried motion is known once its
  // parents are in place.
  awakeRoots_.clear();
  for (BodyId id : world_->awakeBodies()) {
    BodyEntry* e = id.index < byBodyIndex_.size() ? byBodyIndex_[id.index] : nullptr;
    if (e && e->id == id && e->moverIndex >= 0 && !e->parented) awakeRoots_.push_back(e);
  }
  std::sort(awakeRoots_.begin(), awakeRoots_.end(),
            [](const BodyEntry* x, const BodyEntry* y) { return x->moverIndex < y->moverIndex; });
  for (BodyEntry* e : awakeRoots_) writeBack(*e);
  for (BodyEntry* e : parentedMovers_) writeBack(*e);
}

void Physics2D::writeBack(BodyEntry& e) {
  GameObject* o = e.raw;
  RigidBody2D* rb = e.rigidBodyRaw;
  if (rb->bodyType == BodyType::Static) return;
  Vec2 pos = world_->position(e.id);
  const Vec3 current = o->position();
  if (e.parented) {
    // The pose the hierarchy gives now, with the local pose untouched, minus where the step started:
    // what moving parents carried this body by.
    const Vec2 carried = current.xy() - e.before;
    if (carried.squaredLength() > 0.0f) {
      pos += carried;
      world_->setPosition(e.id, pos);
    }
  }
  o->setPosition({pos.x, pos.y, current.z});
  if (!rb->freezeRotation) o->setRotation(world_->angleDeg(e.id));
}

namespace {

uint16_t contactMomentsOf(const GameObject* object) {
  static_assert((kMomentContacts | kMomentTriggers) <= UINT16_MAX);
  uint32_t bits = 0;
  if (object)
    for (uint32_t bit : {kMomentContactBegin, kMomentContactPersist, kMomentContactEnd, kMomentTriggerEnter,
                         kMomentTriggerStay, kMomentTriggerExit})
      if (object->mayAnswer(bit)) bits |= bit;
  return static_cast<uint16_t>(bits);
}

}  // namespace

void Physics2D::deliver(ContactPhase phase, bool trigger, Listener& to, Collider& other,
                        GameObject& otherObject, Vec2 normal) {
  // Objects none of whose components answer this phase are not called at all (tiles, mostly, and the
  // persist events of pairs whose listeners only want the begin). A component that starts answering
  // changes the epoch first.
  const uint64_t epoch = rt_.objects().runnableEpoch();
  if (to.answering.listedAt != epoch) {
    to.objectHears = contactMomentsOf(to.object);
    to.bodyHears = contactMomentsOf(to.bodyObject);
    to.answering = {};
    to.answering.listedAt = epoch;
    if (to.objectHears) to.answering.list(*to.object, epoch);
    if (to.bodyHears)
      bodyAnswering_[static_cast<size_t>(&to - listeners_.data())].list(*to.bodyObject, epoch);
  }
  const uint32_t moment = trigger ? triggerMoment(phase) : contactMoment(phase);
  if (!((to.objectHears | to.bodyHears) & moment)) return;
  // Copies: a handler adding colliders may move the tables.
  struct Hearer {
    GameObject* object;
    ContactAnswerers answering;
  };
  const bool bodyHears = to.bodyHears & moment;
  const Hearer hearers[2] = {
      {to.objectHears & moment ? to.object : nullptr, to.answering},
      {bodyHears ? to.bodyObject : nullptr,
       bodyHears ? bodyAnswering_[static_cast<size_t>(&to - listeners_.data())] : ContactAnswerers{}}};
  Collider& mine = *to.collider;
  for (const Hearer& hearer : hearers) {
    if (!hearer.object) continue;
    if (recording_)
      routes_.push_back({recordingEvent_, recordingSideB_, hearer.object, &mine, to.object, &other,
                         &otherObject, hearer.answering});
    ++deliveries_;
    if (trigger)
      rt_.dispatchTrigger(*hearer.object, hearer.answering, phase,
                          TriggerContact{&otherObject, &other, &mine});
    else
      rt_.dispatchContact(*hearer.object, hearer.answering, phase,
                          Contact{&otherObject, &other, &mine, normal});
  }
}

void Physics2D::call(const Route& route, const ContactEvent& event) {
  ++deliveries_;
  if (event.isTrigger)
    rt_.dispatchTrigger(*route.receiver, route.answering, event.phase,
                        TriggerContact{route.otherObject, route.other, route.mine});
  else
    rt_.dispatchContact(*route.receiver, route.answering, event.phase,
                        Contact{route.otherObject, route.other, route.mine,
                                route.sideB ? event.normalForB : event.normalForA});
}

bool Physics2D::callRoutes(size_t first, const std::vector<ContactEvent>& events, Resume& stop) {
  const uint64_t epoch = rt_.objects().runnableEpoch();
  const uint64_t listeners = listenersVersion_;
  for (size_t k = first; k < routes_.size(); ++k) {
    const Route& route = routes_[k];
    call(route, events[route.event]);
    if (rt_.objects().runnableEpoch() == epoch && listenersVersion_ == listeners) [[likely]]
      continue;
    // A handler changed things: the rest of this side's hearers were chosen before it ran, as
    // deliver chooses them; the events after it go through the full path.
    while (k + 1 < routes_.size() && routes_[k + 1].event == route.event &&
           routes_[k + 1].sideB == route.sideB)
      call(routes_[++k], events[route.event]);
    if (route.sideB)
      stop = {route.event + size_t{1}, false, nullptr, nullptr};
    else
      stop = {route.event, true, route.mine, route.mineObject};
    return false;
  }
  return true;
}

void Physics2D::deliverSideB(const std::vector<ContactEvent>& events, const Resume& at) {
  const ContactEvent& ev = events[at.event];
  recordingEvent_ = static_cast<uint32_t>(at.event);
  recordingSideB_ = true;
  if (Listener* b = listenerOf(ev.userB))
    deliver(ev.phase, ev.isTrigger, *b, *at.sideA, *at.sideAObject, ev.normalForB);
}

bool Physics2D::carry(uint32_t to, uint32_t from, const std::vector<ContactEvent>& events, size_t& cursor,
                      Resume& stop) {
  while (cursor < lastRoutes_.size() && lastRoutes_[cursor].event < from) ++cursor;
  // The event's routes all go into the record first, so a handler's change finds the rest of its
  // side's hearers there, as in a replay.
  const size_t first = routes_.size();
  for (; cursor < lastRoutes_.size() && lastRoutes_[cursor].event == from; ++cursor)
    routes_.emplace_back(lastRoutes_[cursor]).event = to;
  return callRoutes(first, events, stop);
}

void Physics2D::dispatch() {
  if (checking_) [[unlikely]]
    checkedDispatch();
  else
    dispatchEvents();
  deliverPendingEnds();
  // Entries of removed colliders are dropped once their end events are out.
  for (uint64_t tag : removedTags_)
    if (ColliderEntry* e = entryOf(tag); e && !e->collider) colliders_[tag].reset();
  removedTags_.clear();
}

void Physics2D::dispatchEvents() {
  // Read in place: the world's events change only in its step, and handlers adding or removing
  // colliders only shape the next one.
  const std::vector<ContactEvent>& events = world_->events();
  dispatching_ = true;
  const uint64_t layout = world_->eventsLayout();
  const uint64_t epoch = rt_.objects().runnableEpoch();
  const uint64_t listeners = listenersVersion_;
  // The usual step: the same pairs as the last one, and nobody's listening changed. Its calls are
  // the last step's, made again without a look at the listeners.
  Resume at;
  const bool recordHolds = routesLayout_ != 0 && routesEpoch_ == epoch && routesListeners_ == listeners;
  // A step whose pairs changed: the pairs persisting through it make the last step's calls again.
  bool carrying = false;
  if (recordHolds && routesLayout_ == layout) {
    if (callRoutes(0, events, at)) at.event = events.size();
  } else {
    carrying = recordHolds && routesLayout_ + 1 == layout;
    if (carrying) {
      std::swap(routes_, lastRoutes_);
      // Both records grow to the largest step seen, so a steady game allocates for neither.
      routes_.reserve(lastRoutes_.capacity());
    }
    routes_.clear();
    recording_ = true;
  }
  if (at.sideBLeft) {
    deliverSideB(events, at);
    ++at.event;
  }
  const std::vector<int32_t>& continued = world_->continuedEvents();
  size_t cursor = 0;
  for (size_t i = at.event; i < events.size(); ++i) {
    const ContactEvent& ev = events[i];
    if (carrying && continued[i] >= 0) {
      Resume stop;
      if (carry(static_cast<uint32_t>(i), static_cast<uint32_t>(continued[i]), events, cursor, stop))
        continue;
      // A handler changed things: the full path from here on, as after a replay.
      carrying = false;
      if (stop.sideBLeft) deliverSideB(events, stop);
      continue;
    }
    Listener* a = listenerOf(ev.userA);
    Listener* b = listenerOf(ev.userB);
    if (!a || !b) continue;  // a removed collider: its end was told when it went
    Collider* ca = a->collider;
    Collider* cb = b->collider;
    GameObject* oa = a->object;
    GameObject* ob = b->object;
    const ContactPhase phase = ev.phase;
    recordingEvent_ = static_cast<uint32_t>(i);
    recordingSideB_ = false;
    deliver(phase, ev.isTrigger, *a, *cb, *ob, ev.normalForA);
    // Both sides hear of the step even when the first one's handler destroyed its own object: the
    // memory stays until the end of the frame, and the end of the contact follows below. A collider
    // that handler destroyed has left the table by now (and the table may have grown: look again).
    recordingSideB_ = true;
    if ((b = listenerOf(ev.userB))) deliver(phase, ev.isTrigger, *b, *ca, *oa, ev.normalForB);
  }
  // The record holds for the next step only when nothing it depends on changed while it was made
  // (or replayed).
  if (rt_.objects().runnableEpoch() != epoch || listenersVersion_ != listeners) {
    routesLayout_ = 0;
  } else if (recording_) {
    routesLayout_ = layout;
    routesEpoch_ = epoch;
    routesListeners_ = listeners;
  }
  recording_ = false;
  dispatching_ = false;
}

// ---------------------------------------------------------------------------------------------------
// The dispatch check

void Physics2D::expectSide(ContactPhase phase, bool trigger, const Listener& to, const Collider* other,
                           const GameObject* otherObject, Vec2 normal,
                           std::vector<DispatchedCall>& out) const {
  // The plain loop: every component of the collider's object, then of its body's object, that
  // answers the phase and runs.
  const uint32_t moment = trigger ? triggerMoment(phase) : contactMoment(phase);
  for (const GameObject* hearer : {to.object, to.bodyObject}) {
    if (!hearer) continue;
    for (const auto& c : hearer->components())
      if ((c->type().moments & moment) && c->isActiveAndEnabled())
        out.push_back({c.get(), moment, otherObject, other, to.collider, trigger ? Vec2{} : normal});
  }
}

namespace {

std::string describeCall(const DispatchedCall* call) {
  if (!call) return "nothing";
  return call->component->type().name + " on " + call->component->gameObject().path() + " (moment bit " +
         std::to_string(call->moment) + ", other " + (call->other ? call->other->path() : "none") + ")";
}

}  // namespace

bool Physics2D::checkingByDefault() {
#ifdef TW_CHECK_CONTACT_DISPATCH
  return true;
#else
  return false;
#endif
}

void Physics2D::checkedDispatch() {
  expectedCalls_.clear();
  madeCalls_.clear();
  for (const ContactEvent& ev : world_->events()) {
    const Listener* a = listenerOf(ev.userA);
    const Listener* b = listenerOf(ev.userB);
    if (!a || !b) continue;
    expectSide(ev.phase, ev.isTrigger, *a, b->collider, b->object, ev.normalForA, expectedCalls_);
    expectSide(ev.phase, ev.isTrigger, *b, a->collider, a->object, ev.normalForB, expectedCalls_);
  }
  const uint64_t epoch = rt_.objects().runnableEpoch();
  const uint64_t listeners = listenersVersion_;
  struct Recording {
    Runtime& rt;
    ~Recording() { rt.recordDispatchedCalls(nullptr); }
  } recording{rt_};
  rt_.recordDispatchedCalls(&madeCalls_);
  dispatchEvents();
  // A handler that changed what answers (or which colliders listen) makes the plan stale from there
  // on: only a dispatch that changed nothing is compared.
  if (rt_.objects().runnableEpoch() != epoch || listenersVersion_ != listeners) return;
  const size_t n = std::max(expectedCalls_.size(), madeCalls_.size());
  for (size_t i = 0; i < n; ++i) {
    const DispatchedCall* want = i < expectedCalls_.size() ? &expectedCalls_[i] : nullptr;
    const DispatchedCall* made = i < madeCalls_.size() ? &madeCalls_[i] : nullptr;
    if (want && made && *want == *made) continue;
    throw std::logic_error("contact dispatch check, step at game time " +
                           std::to_string(rt_.time().gameTime) + ": call " + std::to_string(i) +
                           " should be " + describeCall(want) + ", was " + describeCall(made));
  }
}

void Physics2D::endContactsOf(uint64_t tag, Collider& gone) {
  // The last step's events list every pair still touching: those contacts end now, for the survivor.
  for (const ContactEvent& ev : world_->events()) {
    if (ev.phase == ContactPhase::End) continue;
    const uint64_t other = ev.userA == tag ? ev.userB : ev.userB == tag ? ev.userA : 0;
    if (other) pendingEnds_.push_back({other, ev.isTrigger, &gone});
  }
  if (!dispatching_) deliverPendingEnds();
}

void Physics2D::deliverPendingEnds() {
  // Index loop: an end handler may destroy more colliders, which adds ends of their own.
  for (size_t i = 0; i < pendingEnds_.size(); ++i) {
    const PendingEnd end = pendingEnds_[i];
    Listener* to = listenerOf(end.survivor);
    if (to && to->collider->alive())
      deliver(ContactPhase::End, end.trigger, *to, *end.gone, end.gone->gameObject(), {});
  }
  pendingEnds_.clear();
}

namespace {

// A steady colour per layer, so the overlay tells layers apart at a glance.
Color layerColor(int layer) {
  // Hues a golden angle apart: neighbouring layer numbers look nothing alike.
  const float h = std::fmod(static_cast<float>(layer) * 0.618034f, 1.0f) * 6.0f;
  const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
  const int sector = static_cast<int>(h);
  const float r[] = {1, x, 0, 0, x, 1}, g[] = {x, 1, 1, x, 0, 0}, b[] = {0, 0, x, 1, 1, x};
  return {0.3f + 0.7f * r[sector], 0.3f + 0.7f * g[sector], 0.3f + 0.7f * b[sector], 1.0f};
}

}  // namespace

void Physics2D::debugShapes(std::vector<DrawDebugShape>& out, std::vector<std::string>& lines) const {
  std::map<int, bool> layers;
  for (const auto& e : colliders_) {
    if (!e) continue;
    const ColliderDesc* d = world_->desc(e->id);
    if (!d || !d->enabled || !e->body) continue;
    DrawDebugShape s;
    const Vec2 at = world_->position(e->body->id) + d->offset;
    s.center = at;
    const bool circle = dynamic_cast<const CircleCollider2D*>(e->collider.get()) != nullptr;
    s.kind = circle ? DrawDebugShape::Kind::Circle : DrawDebugShape::Kind::Box;
    s.size = circle ? Vec2{d->radius, d->radius} : d->size;
    s.color = layerColor(d->layer);
    if (d->trigger) s.color.a = 0.5f;
    layers[d->layer] = true;
    out.push_back(s);
  }
  // The normals of this step's contacts, from the contact point out of the other object.
  for (const ContactEvent& ev : world_->events()) {
    if (ev.isTrigger || ev.phase == ContactPhase::End) continue;
    DrawDebugShape n;
    n.kind = DrawDebugShape::Kind::Line;
    n.center = ev.point;
    n.size = ev.point + ev.normalForB * 0.6f;
    n.color = {1, 0, 0, 1};
    out.push_back(n);
  }
  for (const auto& [layer, on] : layers) {
    const std::string& name = rt_.settings().layerName(layer);
    lines.push_back("layer " + std::to_string(layer) + " " + (name.empty() ? "?" : name));
  }
}

}  // namespace tw
