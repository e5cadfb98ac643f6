// PhysicsWorld: collider calls. A collider is rebuilt as a new engine fixture whenever its shape or
// kind changes (a move on its body keeps its fixture); because events come from comparing touching
// pairs between steps, a pair that still touches after the rebuild keeps reporting Persist.

#include <algorithm>

#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_world.h"

namespace tw {

namespace {

// Degenerate shapes trip the engine's asserts (zero area), so sizes have a floor.
constexpr float kMinHalfExtent = 0.005f;
constexpr float kMinRadius = 0.005f;

// Half extents come from the absolute size, so a negative size gives the same box as a positive
// one. A width of 0.004 halves to 0.002 and is raised to 0.005, which makes a box 0.01 wide.
void shapeBox(b2PolygonShape& box, const ColliderDesc& d) {
  const float hx = std::max(std::abs(d.size.x) * 0.5f, kMinHalfExtent);
  const float hy = std::max(std::abs(d.size.y) * 0.5f, kMinHalfExtent);
  box.SetAsBox(hx, hy, tw::toB2(d.offset), 0.0f);
}

}  // namespace

// Turns a handle into its slot, or null when the slot is free or has been reused since. The
// pointer goes into `colliders`, so it does not outlast an addCollider that grows the vector.
ColliderSlot* PhysicsWorld::Impl::collider(ColliderId id) {
  if (!id.valid() || id.index >= colliders.size()) return nullptr;
  ColliderSlot& slot = colliders[id.index];
  return slot.alive && slot.generation == id.generation ? &slot : nullptr;
}

const ColliderSlot* PhysicsWorld::Impl::collider(ColliderId id) const {
  return const_cast<Impl*>(this)->collider(id);
}

// Expects a slot without a fixture: an existing one would be overwritten here, not destroyed. The
// engine copies the shape, so the locals may go out of scope afterwards.
void PhysicsWorld::Impl::createFixture(uint32_t index) {
  ColliderSlot& slot = colliders[index];
  const ColliderDesc& d = slot.desc;
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  if (slot.circle) {
    circle.m_p = tw::toB2(d.offset);
    circle.m_radius = std::max(std::abs(d.radius), kMinRadius);
    def.shape = &circle;
  } else {
    shapeBox(box, d);
    def.shape = &box;
  }
  // Triggers have no density and so add nothing to a mass computed from the shapes; solid
  // colliders weigh by their area.
  def.density = d.trigger ? 0.0f : 1.0f;
  def.friction = d.friction;
  def.restitution = d.bounciness;
  def.isSensor = d.trigger;
  // The offset of one keeps 0 free to mean no collider; resolve and layerOf subtract it again.
  def.userData.pointer = index + 1;
  BodySlot& owner = bodies[slot.body];
  // The body may be parked, with no engine body to attach to, so it is put back first.
  slot.fixture = unpark(owner)->CreateFixture(&def);
  applyMass(owner);
  wakeOverlapping(slot.fixture);
}

// The list may hold entries that were freed, disabled or built in the meantime, or the same index
// twice. Each is checked again just before building, so a repeated index gets one fixture. While
// the world is locked the list is kept for a later call.
void PhysicsWorld::Impl::buildPending() {
  if (unbuilt.empty() || locked()) return;
  for (uint32_t index : unbuilt)
    if (needsFixture(colliders[index])) createFixture(index);
  unbuilt.clear();
}

void PhysicsWorld::Impl::destroyFixture(ColliderSlot& slot) {
  if (!slot.fixture) return;
  b2Body* b = slot.fixture->GetBody();
  // Bodies asleep against this one must notice that a support is gone. The contacts vanish with
  // the fixture, so they are walked before it is destroyed.
  for (b2ContactEdge* edge = b->GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
  b->DestroyFixture(slot.fixture);
  slot.fixture = nullptr;
  applyMass(bodies[slot.body]);
}

void PhysicsWorld::Impl::rebuildFixture(uint32_t index) {
  ColliderSlot& slot = colliders[index];
  // Splitting resets slot.run and queues the members in `unbuilt`. This collider gets its fixture
  // right below, so buildPending later passes over it.
  if (slot.run >= 0) splitRun(slot.run);
  destroyFixture(slot);
  if (slot.desc.enabled) createFixture(index);
}

// Needs a fixture of the collider's own, not one fused into a run. The shape is edited in place,
// so the fixture pointer stays valid.
void PhysicsWorld::Impl::moveFixture(uint32_t index) {
  ColliderSlot& slot = colliders[index];
  b2Shape* shape = slot.fixture->GetShape();
  if (slot.circle)
    static_cast<b2CircleShape*>(shape)->m_p = tw::toB2(slot.desc.offset);
  else
    shapeBox(*static_cast<b2PolygonShape*>(shape), slot.desc);
  BodySlot& owner = bodies[slot.body];
  applyMass(owner);
  // Setting the body where it is refreshes its shapes in the broad phase and looks for new pairs;
  // whatever the shape touched or now touches wakes to see its contact end or begin.
  b2Body* b = owner.body;
  b->SetTransform(b->GetPosition(), b->GetAngle());
  wakeAround(b);
}

// Reads the surface as it is at the call, so a change needs -1 before the write and +1 after it.
void PhysicsWorld::Impl::countOneWay(const ColliderDesc& desc, int delta) {
  if (!desc.oneWay.enabled) return;
  oneWayColliders += delta;
}

// Recounts one group on one body after a collider was added or removed. When a group of two drops
// to one, the remaining collider loses its flag; group 0 means no group.
void PhysicsWorld::Impl::regroup(uint32_t bodyIndex, uint64_t group) {
  if (group == 0) return;
  const std::vector<uint32_t>& list = bodies[bodyIndex].colliders;
  const auto members =
      std::count_if(list.begin(), list.end(), [&](uint32_t c) { return colliders[c].desc.group == group; });
  for (uint32_t c : list)
    if (colliders[c].desc.group == group) colliders[c].grouped = members > 1;
}

// The caller takes the index out of the body's list. Clearing `alive` is enough to make old
// handles fail; the generation only moves on when the slot is reused.
void PhysicsWorld::Impl::freeCollider(uint32_t index) {
  ColliderSlot& slot = colliders[index];
  if (slot.run >= 0) splitRun(slot.run);
  destroyFixture(slot);
  countOneWay(slot.desc, -1);
  slot.alive = false;
  slot.grouped = false;
  freeColliders.push_back(index);
  --liveColliders;
}

ColliderId PhysicsWorld::Impl::addCollider(BodyId bodyId, const ColliderDesc& desc, bool circle) {
  BodySlot* owner = body(bodyId);
  // body() also brings a parked body back into the engine. An unknown body or a locked world
  // yields an invalid handle.
  if (!owner || locked()) return {};
  uint32_t index;
  if (!freeColliders.empty()) {
    index = freeColliders.back();
    freeColliders.pop_back();
  } else {
    index = static_cast<uint32_t>(colliders.size());
    colliders.emplace_back();
  }
  ColliderSlot& slot = colliders[index];
  slot.alive = true;
  // A slot freed at generation 3 comes back as 4, so a handle still carrying 3 no longer matches.
  ++slot.generation;
  slot.serial = nextSerial++;
  slot.body = bodyId.index;
  slot.circle = circle;
  slot.desc = desc;
  slot.fixture = nullptr;
  slot.run = -1;
  slot.grouped = false;
  // Listed before regroup, which counts group members from this list.
  owner->colliders.push_back(index);
  regroup(bodyId.index, desc.group);
  countOneWay(desc, +1);
  ++liveColliders;
  if (desc.enabled) createFixture(index);
  return colliderHandle(index);
}

uint32_t PhysicsWorld::Impl::resolve(const b2Fixture* fixture, b2Vec2 point) const {
  const uintptr_t tag = tagOf(fixture);
  if (!(tag & kRunTag)) return static_cast<uint32_t>(tag - 1);
  const MergedRun& run = runs[tag & ~kRunTag];
  const float along = run.axis == 0 ? point.x : point.y;
  // First member whose span reaches the point: at a shared edge that is the earlier one.
  auto it = std::lower_bound(run.members.begin(), run.members.end(), along,
                             [](const MergedRun::Member& m, float v) { return m.hi < v; });
  if (it == run.members.end()) --it;
  return it->collider;
}

int PhysicsWorld::Impl::layerOf(const b2Fixture* fixture) const {
  const uintptr_t tag = tagOf(fixture);
  // One layer answers for the whole run because only boxes of equal layer are fused.
  if (tag & kRunTag) return runs[tag & ~kRunTag].layer;
  return colliders[tag - 1].desc.layer;
}

ColliderId PhysicsWorld::addBox(BodyId body, const ColliderDesc& desc) {
  return impl_->addCollider(body, desc, false);
}

ColliderId PhysicsWorld::addCircle(BodyId body, const ColliderDesc& desc) {
  return impl_->addCollider(body, desc, true);
}

void PhysicsWorld::removeCollider(ColliderId id) {
  Impl& w = *impl_;
  ColliderSlot* slot = w.collider(id);
  if (!slot || w.locked()) return;
  std::vector<uint32_t>& list = w.bodies[slot->body].colliders;
  list.erase(std::find(list.begin(), list.end(), id.index));
  w.freeCollider(id.index);
  // freeCollider leaves the slot's body and group readable, and the index has already left the
  // list, so only the remaining members are counted.
  w.regroup(slot->body, slot->desc.group);
}

bool PhysicsWorld::exists(ColliderId id) const {
  return impl_->collider(id) != nullptr;
}

BodyId PhysicsWorld::bodyOf(ColliderId id) const {
  const ColliderSlot* slot = impl_->collider(id);
  return slot ? impl_->bodyHandle(slot->body) : BodyId{};
}

// The pointer shows later changes to the collider, but must not be kept across adding colliders,
// which can move the slots.
const ColliderDesc* PhysicsWorld::desc(ColliderId id) const {
  const ColliderSlot* slot = impl_->collider(id);
  return slot ? &slot->desc : nullptr;
}

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked() || slot->desc.enabled == enabled) return;
  slot->desc.enabled = enabled;
  impl_->rebuildFixture(id.index);
}

void PhysicsWorld::setTrigger(ColliderId id, bool trigger) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked() || slot->desc.trigger == trigger) return;
  slot->desc.trigger = trigger;
  impl_->rebuildFixture(id.index);
}

void PhysicsWorld::setOffset(ColliderId id, Vec2 offset) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked()) return;
  slot->desc.offset = offset;
  // Moving in place works only on a fixture of its own. A fused collider must leave its run first,
  // and one without a fixture is built at the new offset if enabled.
  if (slot->fixture && slot->run < 0)
    impl_->moveFixture(id.index);
  else
    impl_->rebuildFixture(id.index);
}

void PhysicsWorld::setSize(ColliderId id, Vec2 size) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked()) return;
  slot->desc.size = size;
  // A circle stores the size but keeps its shape, which depends on the radius alone.
  if (!slot->circle) impl_->rebuildFixture(id.index);
}

void PhysicsWorld::setRadius(ColliderId id, float radius) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked()) return;
  slot->desc.radius = radius;
  if (slot->circle) impl_->rebuildFixture(id.index);
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked() || slot->desc.layer == layer) return;
  // A run carries a single layer, so the collider leaves it before changing. It then has no
  // fixture, and buildPending later makes one that is filtered by the new layer.
  if (slot->run >= 0) impl_->splitRun(slot->run);
  slot->desc.layer = layer;
  if (!slot->fixture) return;
  slot->fixture->Refilter();  // existing pairs are filtered again and new ones are looked for
  searchPairsAtNextStep(slot->fixture->GetBody());
  impl_->wakeOverlapping(slot->fixture);
  if (slot->fixture->GetBody()->GetType() != b2_staticBody) slot->fixture->GetBody()->SetAwake(true);
}

void PhysicsWorld::setFriction(ColliderId id, float friction) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked()) return;
  slot->desc.friction = friction;
  // Engine contacts keep the friction mixed when they were created, so a new fixture is needed for
  // touching pairs to take the new value.
  impl_->rebuildFixture(id.index);
}

void PhysicsWorld::setBounciness(ColliderId id, float bounciness) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked()) return;
  slot->desc.bounciness = bounciness;
  impl_->rebuildFixture(id.index);
}

void PhysicsWorld::setOneWay(ColliderId id, const OneWaySurface& surface) {
  ColliderSlot* slot = impl_->collider(id);
  if (!slot || impl_->locked()) return;
  // One-way colliders are never fused, so the run is split before the surface is set. The fixture
  // itself does not depend on the surface and needs no rebuild.
  if (slot->run >= 0) impl_->splitRun(slot->run);
  impl_->countOneWay(slot->desc, -1);
  slot->desc.oneWay = surface;
  impl_->countOneWay(slot->desc, +1);
  if (slot->fixture) impl_->wakeOverlapping(slot->fixture);
}

}  // namespace tw
