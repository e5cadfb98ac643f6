// PhysicsWorld: construction, handle tables and the body calls.

#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/physics_impl.h"

namespace tw {

namespace {

b2BodyType toB2(BodyType type) {
  switch (type) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Static:
      break;
  }
  return b2_staticBody;
}

// Static doubles as the fallback: whatever is neither kinematic nor dynamic comes back as Static,
// matching the way toB2 falls through to b2_staticBody.
BodyType fromB2(b2BodyType type) {
  if (type == b2_kinematicBody) return BodyType::Kinematic;
  if (type == b2_dynamicBody) return BodyType::Dynamic;
  return BodyType::Static;
}

}  // namespace

PhysicsWorld::Impl::Impl(Vec2 gravity, const LayerMatrix& matrix)
    : world(std::make_unique<b2World>(tw::toB2(gravity))), layers(matrix) {
  // The engine keeps this as a plain pointer, here and for the listener below, so the Impl must
  // stay at one address for as long as its b2World lives; PhysicsWorld holds it by unique_ptr.
  world->SetContactFilter(this);
  // Begin and end keep the list of touching contacts; the engine calls them only when a pair starts or
  // stops touching (pre-solve serves one-way surfaces and returns at once in scenes without them).
  world->SetContactListener(this);
}

// Resolves a handle without changing anything, so getters can use it on a parked body. Generation
// alone is not enough: destroyBody leaves it as it was, and a dead handle fails until the slot is
// reused because body and parked are both cleared.
const BodySlot* PhysicsWorld::Impl::peek(BodyId id) const {
  if (!id.valid() || id.index >= bodies.size()) return nullptr;
  const BodySlot& slot = bodies[id.index];
  return (slot.body || slot.parked) && slot.generation == id.generation ? &slot : nullptr;
}

// The look-up for calls that need a real engine body: a parked one is created again first. While
// the world is locked that is impossible, so a parked body then yields null and the caller does
// nothing.
BodySlot* PhysicsWorld::Impl::body(BodyId id) {
  BodySlot* slot = const_cast<BodySlot*>(peek(id));
  if (slot && slot->parked && !locked()) unpark(*slot);
  return slot && slot->body ? slot : nullptr;
}

// Replaces a static body without shapes by the definition needed to recreate it, so the engine no
// longer carries it. The slot and its generation stay, so handles held outside remain valid.
void PhysicsWorld::Impl::park(uint32_t index) {
  BodySlot& slot = bodies[index];
  b2Body* b = slot.body;
  if (!b || b->GetType() != b2_staticBody || b->GetFixtureList() || slot.moving || locked()) return;
  if (std::find(frozenBodies.begin(), frozenBodies.end(), index) != frozenBodies.end()) return;
  // Position, angle, gravity scale and enabled are also what the getters answer from while the
  // body is parked; a new getter for a parked body needs its value saved here.
  b2BodyDef& def = slot.parkedAs;
  def = b2BodyDef();
  def.type = b2_staticBody;
  def.position = b->GetPosition();
  def.angle = b->GetAngle();
  def.gravityScale = b->GetGravityScale();
  def.linearDamping = b->GetLinearDamping();
  def.angularDamping = b->GetAngularDamping();
  def.fixedRotation = b->IsFixedRotation();
  def.enabled = b->IsEnabled();
  world->DestroyBody(b);
  slot.body = nullptr;
  slot.parked = true;
}

// The b2Body made here is a new one: a b2Body pointer kept from before the parking must not be
// used again.
b2Body* PhysicsWorld::Impl::unpark(BodySlot& slot) {
  if (slot.parked) {
    slot.body = world->CreateBody(&slot.parkedAs);
    slot.parked = false;
  }
  return slot.body;
}

// Offers the body of every run member to park, which itself refuses those that still have
// fixtures. A body with several members is met more than once; after the first time its slot has
// no engine body and park returns.
void PhysicsWorld::Impl::parkEmptyBodies() {
  for (const MergedRun& run : runs)
    for (const MergedRun::Member& m : run.members) park(colliders[m.collider].body);
}

void PhysicsWorld::Impl::applyMass(BodySlot& slot) {
  b2Body* b = slot.body;
  // Starts again from what the shapes weigh, so a mass set earlier is not scaled a second time. A
  // wanted mass of 0 or less leaves this computed mass in place.
  b->ResetMassData();
  if (b->GetType() != b2_dynamicBody || slot.mass <= 0.0f) return;
  b2MassData data;
  b->GetMassData(&data);
  // Scaling keeps the centre and the shape of the inertia; only the amount of matter changes.
  const float scale = data.mass > 0.0f ? slot.mass / data.mass : 1.0f;
  data.mass = slot.mass;
  data.I *= scale;
  b->SetMassData(&data);
}

void PhysicsWorld::Impl::wakeOverlapping(b2Fixture* fixture) {
  // Contacts between bodies that both sleep are never updated: wake whatever a changed shape may touch.
  // Before the first step nothing sleeps, nor has begun to count towards sleep, so there is nothing to
  // wake (and a scene being built adds hundreds of shapes).
  if (!stepped) return;
  struct Waker : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
      // True keeps the query going; false would stop it at the first shape found.
      return true;
    }
  } waker;
  // A disabled body has no broad-phase proxies, so GetAABB(0) may not be asked of its fixtures.
  // The query compares bounding boxes, so it can also wake bodies that come close without
  // touching.
  if (fixture->GetBody()->IsEnabled()) world->QueryAABB(&waker, fixture->GetAABB(0));
}

// Wakes both the bodies already in contact and those whose boxes merely overlap. It reads the
// body's contact and fixture lists, so it must run before a call that destroys them.
void PhysicsWorld::Impl::wakeAround(b2Body* b) {
  for (b2ContactEdge* edge = b->GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) wakeOverlapping(f);
  if (b->GetType() != b2_staticBody) b->SetAwake(true);
}

void PhysicsWorld::Impl::setFrozenListed(uint32_t index, bool listed) {
  auto it = std::find(frozenBodies.begin(), frozenBodies.end(), index);
  if (listed && it == frozenBodies.end()) frozenBodies.push_back(index);
  if (!listed && it != frozenBodies.end()) frozenBodies.erase(it);
}

// Keeps movable dense and movableAt as each body's place in it, so both adding and removing take
// constant time. The engine pointer is copied on adding, so slot.body must be set by then.
void PhysicsWorld::Impl::setMovableListed(uint32_t index, bool listed) {
  BodySlot& slot = bodies[index];
  if (listed == (slot.movableAt >= 0)) return;
  if (listed) {
    slot.movableAt = static_cast<int32_t>(movable.size());
    movable.push_back({index, slot.body});  // only a static body is ever parked and given another
    return;
  }
  // The last entry fills the gap: with bodies 4, 7, 9 listed, removing 7 puts 9 in place 1 and
  // sets its movableAt to 1. When the removed body is itself the last, these lines write its own
  // place back, so the -1 has to come at the end.
  const MovableBody last = movable.back();
  movable[static_cast<size_t>(slot.movableAt)] = last;
  bodies[last.index].movableAt = slot.movableAt;
  movable.pop_back();
  slot.movableAt = -1;
}

// Relies on moving being true exactly while the index is in movingBodies; otherwise the erase
// would get the end iterator.
void PhysicsWorld::Impl::forgetMove(uint32_t index) {
  BodySlot& slot = bodies[index];
  if (!slot.moving) return;
  slot.moving = false;
  movingBodies.erase(std::find(movingBodies.begin(), movingBodies.end(), index));
}

PhysicsWorld::PhysicsWorld(Vec2 gravity, const LayerMatrix& layers)
    : impl_(std::make_unique<Impl>(gravity, layers)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setLayerMatrix(const LayerMatrix& layers) {
  if (impl_->locked()) return;
  impl_->layers = layers;
  // Refilter has the engine judge existing pairs anew, but contacts between sleeping bodies are
  // not updated, hence the waking. Parked bodies are not in this list and have no fixtures to
  // judge.
  for (b2Body* b = impl_->world->GetBodyList(); b; b = b->GetNext()) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
  }
  if (b2Body* any = impl_->world->GetBodyList()) searchPairsAtNextStep(any);
}

const LayerMatrix& PhysicsWorld::layerMatrix() const {
  return impl_->layers;
}

void PhysicsWorld::setGravity(Vec2 gravity) {
  impl_->world->SetGravity(toB2(gravity));
}

namespace {

// Box2D asserts on a negative damping (and a negative drag means nothing); NaN counts as none too.
float dampingForBox2D(float damping) {
  // Comparisons with NaN are false, so the test has to ask for the good case; asking for damping <
  // 0 instead would let NaN through.
  return damping > 0.0f ? damping : 0.0f;
}

}  // namespace

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
  Impl& w = *impl_;
  if (w.locked()) return {};
  b2BodyDef def;
  def.type = toB2(desc.type);
  def.position = toB2(desc.position);
  def.angle = desc.angleDeg * kDegToRad;
  def.linearVelocity = toB2(desc.velocity);
  def.gravityScale = desc.gravityScale;
  def.linearDamping = dampingForBox2D(desc.linearDamping);
  def.fixedRotation = desc.freezeRotation;
  def.enabled = desc.enabled;

  uint32_t index;
  if (!w.freeBodies.empty()) {
    index = w.freeBodies.back();
    w.freeBodies.pop_back();
  } else {
    index = static_cast<uint32_t>(w.bodies.size());
    w.bodies.emplace_back();
  }
  // Taken only after emplace_back, which may move all the slots.
  BodySlot& slot = w.bodies[index];
  slot.body = w.world->CreateBody(&def);
  slot.parked = false;
  // Makes handles to the slot's former body stale: if slot 5 held generation 1, the new body is
  // {5, 2} and peek refuses {5, 1}.
  ++slot.generation;
  slot.mass = desc.mass;
  slot.freezeX = desc.freezeX;
  slot.freezeY = desc.freezeY;
  slot.frozenAt = desc.position;
  slot.user = desc.user;
  slot.colliders.clear();
  slot.moving = false;
  w.applyMass(slot);
  w.setFrozenListed(index, desc.freezeX || desc.freezeY);
  w.setMovableListed(index, desc.type != BodyType::Static);
  ++w.liveBodies;
  return w.bodyHandle(index);
}

void PhysicsWorld::destroyBody(BodyId id) {
  Impl& w = *impl_;
  // Uses peek rather than body, so a parked body is not recreated just to be destroyed.
  BodySlot* slot = const_cast<BodySlot*>(w.peek(id));
  if (!slot || w.locked()) return;
  w.splitRunsOf(id.index);
  for (uint32_t c : slot->colliders) w.freeCollider(c);
  slot->colliders.clear();
  if (slot->body) {  // a parked body is in no engine list and touches nothing
    w.wakeAround(slot->body);
    w.world->DestroyBody(slot->body);
  }
  slot->body = nullptr;
  slot->parked = false;
  w.setFrozenListed(id.index, false);
  w.setMovableListed(id.index, false);
  // Must happen before the slot is offered for reuse, or the pending move would still list an
  // index that now belongs to another body.
  w.forgetMove(id.index);
  w.freeBodies.push_back(id.index);
  --w.liveBodies;
}

bool PhysicsWorld::exists(BodyId id) const {
  return impl_->peek(id) != nullptr;
}

void PhysicsWorld::setType(BodyId id, BodyType type) {
  BodySlot* slot = impl_->body(id);
  if (!slot || impl_->locked() || fromB2(slot->body->GetType()) == type) return;
  impl_->splitRunsOf(id.index);
  // A pending target has meaning only for a kinematic body; the other types take movePosition as a
  // direct placement.
  if (type != BodyType::Kinematic) impl_->forgetMove(id.index);
  slot->body->SetType(toB2(type));
  impl_->setMovableListed(id.index, type != BodyType::Static);
  // SetType recomputes the mass from the shapes, so a mass set by the caller has to be applied
  // again.
  impl_->applyMass(*slot);
  impl_->wakeAround(slot->body);
}

BodyType PhysicsWorld::type(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  // A parked body has no engine body to ask, but park accepts only static ones, so Static is the
  // true answer.
  return slot && slot->body ? fromB2(slot->body->GetType()) : BodyType::Static;
}

void PhysicsWorld::setPosition(BodyId id, Vec2 position) {
  BodySlot* slot = impl_->body(id);
  if (!slot || impl_->locked()) return;
  impl_->splitRunsOf(id.index);
  impl_->forgetMove(id.index);
  impl_->wakeAround(slot->body);  // the old neighbours must see the contact end
  slot->body->SetTransform(toB2(position), slot->body->GetAngle());
  // The frozen axes are held at this point; without the update a frozen body would be snapped back
  // to its old place after the step.
  slot->frozenAt = position;
  impl_->wakeAround(slot->body);  // the new ones must see it begin
}

Vec2 PhysicsWorld::position(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  if (!slot) return {};
  return fromB2(slot->body ? slot->body->GetPosition() : slot->parkedAs.position);
}

// Unlike setPosition, this leaves a pending movePosition alone: turning the body does not overrule
// where it is headed.
void PhysicsWorld::setAngleDeg(BodyId id, float degrees) {
  BodySlot* slot = impl_->body(id);
  if (!slot || impl_->locked()) return;
  impl_->splitRunsOf(id.index);
  slot->body->SetTransform(slot->body->GetPosition(), degrees * kDegToRad);
  impl_->wakeAround(slot->body);
}

float PhysicsWorld::angleDeg(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  if (!slot) return 0.0f;
  // The engine's angle is not wrapped, so a body that has turned twice around reads 720, not 0.
  return (slot->body ? slot->body->GetAngle() : slot->parkedAs.angle) / kDegToRad;
}

void PhysicsWorld::setVelocity(BodyId id, Vec2 velocity) {
  BodySlot* slot = impl_->body(id);
  if (!slot) return;
  // While a move is pending velocity() answers from velocityBeforeMove, so the new value has to be
  // stored there as well.
  if (slot->moving) slot->velocityBeforeMove = toB2(velocity);
  slot->body->SetLinearVelocity(toB2(velocity));  // wakes the body when non-zero
}

Vec2 PhysicsWorld::velocity(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  if (!slot || !slot->body) return {};
  return fromB2(slot->moving ? slot->velocityBeforeMove : slot->body->GetLinearVelocity());
}

void PhysicsWorld::setAngularVelocityDeg(BodyId id, float degreesPerSecond) {
  if (BodySlot* slot = impl_->body(id)) slot->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

float PhysicsWorld::angularVelocityDeg(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  return slot && slot->body ? slot->body->GetAngularVelocity() / kDegToRad : 0.0f;
}

void PhysicsWorld::setGravityScale(BodyId id, float scale) {
  if (BodySlot* slot = impl_->body(id)) {
    slot->body->SetGravityScale(scale);
    // Changing the scale does not wake a body by itself; one asleep would hang where it is despite
    // its new gravity.
    slot->body->SetAwake(true);
  }
}

float PhysicsWorld::gravityScale(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  if (!slot) return 0.0f;
  return slot->body ? slot->body->GetGravityScale() : slot->parkedAs.gravityScale;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  BodySlot* slot = impl_->body(id);
  if (!slot || impl_->locked()) return;
  slot->mass = mass;
  impl_->applyMass(*slot);
}

float PhysicsWorld::mass(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  return slot && slot->body && slot->body->GetType() == b2_dynamicBody ? slot->body->GetMass() : 0.0f;
}

void PhysicsWorld::setLinearDamping(BodyId id, float damping) {
  if (BodySlot* slot = impl_->body(id)) slot->body->SetLinearDamping(dampingForBox2D(damping));
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  BodySlot* slot = impl_->body(id);
  if (!slot || impl_->locked() || slot->body->IsEnabled() == enabled) return;
  impl_->splitRunsOf(id.index);
  // Disabling destroys the contacts and proxies wakeAround searches by, so neighbours are woken
  // before it; enabling creates the proxies, so there it comes after.
  if (!enabled) impl_->wakeAround(slot->body);
  slot->body->SetEnabled(enabled);
  if (enabled) impl_->wakeAround(slot->body);
}

bool PhysicsWorld::enabled(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  return slot && (slot->body ? slot->body->IsEnabled() : slot->parkedAs.enabled);
}

void PhysicsWorld::setConstraints(BodyId id, bool freezeX, bool freezeY, bool freezeRotation) {
  BodySlot* slot = impl_->body(id);
  if (!slot || impl_->locked()) return;
  slot->freezeX = freezeX;
  slot->freezeY = freezeY;
  // Freezing holds the body where it is now, not where it was created or last placed.
  slot->frozenAt = fromB2(slot->body->GetPosition());
  impl_->setFrozenListed(id.index, freezeX || freezeY);
  if (slot->body->IsFixedRotation() != freezeRotation) {
    slot->body->SetFixedRotation(freezeRotation);
    // SetFixedRotation recomputes the mass data, which would drop a mass set by the caller.
    impl_->applyMass(*slot);
  }
}

uint64_t PhysicsWorld::user(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  return slot ? slot->user : 0;
}

void PhysicsWorld::addForce(BodyId id, Vec2 force) {
  if (BodySlot* slot = impl_->body(id)) slot->body->ApplyForceToCenter(toB2(force), true);
}

void PhysicsWorld::addImpulse(BodyId id, Vec2 impulse) {
  if (BodySlot* slot = impl_->body(id)) slot->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void PhysicsWorld::movePosition(BodyId id, Vec2 target) {
  BodySlot* slot = impl_->body(id);
  if (!slot) return;
  if (slot->body->GetType() != b2_kinematicBody) {
    setPosition(id, target);
    return;
  }
  // Only the first call before a step saves the velocity and lists the body; later ones just
  // replace the target, so the last target wins and the body is listed once.
  if (!slot->moving) {
    slot->moving = true;
    slot->velocityBeforeMove = slot->body->GetLinearVelocity();
    impl_->movingBodies.push_back(id.index);
  }
  slot->moveTarget = target;
}

// destroyBody does not take a body off this list, so compare the whole handle, not just the index,
// before using an entry.
const std::vector<BodyId>& PhysicsWorld::awakeBodies() const {
  return impl_->awakeAfterStep;
}

bool PhysicsWorld::isAwake(BodyId id) const {
  const BodySlot* slot = impl_->peek(id);
  return slot && slot->body && slot->body->IsAwake();
}

void PhysicsWorld::wake(BodyId id) {
  if (BodySlot* slot = impl_->body(id)) slot->body->SetAwake(true);
}

int PhysicsWorld::bodyCount() const {
  return impl_->liveBodies;
}
int PhysicsWorld::colliderCount() const {
  return impl_->liveColliders;
}
// Counts engine bodies, so parked ones are left out, while bodyCount includes them: of 100 bodies
// with 90 parked, this gives 10.
int PhysicsWorld::steppedBodyCount() const {
  return impl_->world->GetBodyCount();
}

}  // namespace tw
