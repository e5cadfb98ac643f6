/*
 * Keeps a scene object's transform, place in the tree, activation and components consistent with
 * each other. Local values are what is stored: writing a different one marks the world pose stale
 * here and in every descendant, and the next read works it out through the parents and caches it.
 * Transform and layer changes are passed to physics and to a move listener, while changes of
 * parent, activation and components go through the runtime's object store.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/runtime.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/scene_error.h"

namespace tw {

Vec2 Pose::apply(Vec2 local) const {
  // Most objects are not rotated: no trigonometry for them.
  if (rotationDeg == 0.0f) return {position.x + local.x * scale.x, position.y + local.y * scale.y};
  // Scale comes first, then rotation, then the offset. With position (10, 0), 90 degrees and scale
  // (2, 1), local (1, 0) becomes (2, 0), turns to about (0, 2) and lands near (10, 2).
  const float c = std::cos(rotationDeg * kDegToRad), s = std::sin(rotationDeg * kDegToRad);
  const Vec2 scaled{local.x * scale.x, local.y * scale.y};
  return {position.x + c * scaled.x - s * scaled.y, position.y + s * scaled.x + c * scaled.y};
}

// Undoes apply() in reverse order: offset, rotation, scale. An axis with zero scale has no
// inverse, so it answers 0 there instead of dividing by zero.
Vec2 Pose::applyInverse(Vec2 world) const {
  const Vec2 d = world - position;
  Vec2 unrotated = d;
  if (rotationDeg != 0.0f) {
    const float c = std::cos(rotationDeg * kDegToRad), s = std::sin(rotationDeg * kDegToRad);
    unrotated = {c * d.x + s * d.y, -s * d.x + c * d.y};
  }
  return {scale.x != 0.0f ? unrotated.x / scale.x : 0.0f, scale.y != 0.0f ? unrotated.y / scale.y : 0.0f};
}

GameObject::GameObject(GameRuntime& runtime, std::string name, uint64_t id)
    : runtime_(&runtime), id_(id), name_(std::move(name)) {}

// Defined here because the header only forward-declares Component, and destroying the owned
// components needs the complete type.
GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  // Clamped before the comparison, so asking for 40 on an object already at 31 changes nothing.
  const int next = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
  if (next == layer_) return;
  layer_ = next;
  touchTransform();  // physics refilters the colliders of touched objects
}

void GameObject::setActive(bool active) {
  if (active_ == active || destroyed()) return;
  // Taken before the refresh overwrites it; the store is given the old state to compare with the
  // new.
  const bool was = activeInHierarchy();
  active_ = active;
  refreshActiveInHierarchy();
  Runtime::of(*runtime_).objects().activationChanged(*this, was);
}

// Reads the parent's cached flag, so it has to run from the top down: each object is settled
// before its children look at it.
void GameObject::refreshActiveInHierarchy() {
  activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
  for (GameObject* child : children_) child->refreshActiveInHierarchy();
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Pose and activation must be read while the old parent is still linked; after the detach they
  // could no longer be derived.
  const Pose world = worldPose();
  const bool was = activeInHierarchy();
  Runtime::of(*runtime_).objects().detach(*this);
  Runtime::of(*runtime_).objects().attach(*this, parent);
  if (keepWorldPose) {
    // Expresses the old world pose in the new parent's terms: world rotation 90 under a parent at
    // 30 is stored as 60, world scale 2 under 4 as 0.5. The fields are written directly so that
    // the single touchTransform() below covers them all.
    const Pose parentPose = parent ? parent->worldPose() : Pose{};
    const Vec2 local = parentPose.applyInverse(world.position);
    localPosition_ = {local.x, local.y, localPosition_.z};
    localRotation_ = world.rotationDeg - parentPose.rotationDeg;
    localScale_ = {parentPose.scale.x != 0 ? world.scale.x / parentPose.scale.x : 0.0f,
                   parentPose.scale.y != 0 ? world.scale.y / parentPose.scale.y : 0.0f, localScale_.z};
  }
  refreshActiveInHierarchy();
  touchTransform();
  if (was != activeInHierarchy()) Runtime::of(*runtime_).objects().activationChanged(*this, was);
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

namespace {
// The very same bits: writing them again changes nothing (a -0 over a 0 or a NaN does).
bool sameBits(const Vec3& a, const Vec3& b) {
  // Vec3's own == treats points closer than about 1e-5 as equal, which would swallow very slow
  // movement.
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}
bool sameBits(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
}  // namespace

// Code often writes a transform every step with what it already holds (a facing, a resting place):
// such a write moves nothing, so neither physics nor visibility hears of it.
void GameObject::setLocalPosition(Vec3 p) {
  if (sameBits(localPosition_, p)) return;
  localPosition_ = p;
  touchTransform();
}

void GameObject::setLocalRotation(float degrees) {
  if (sameBits(localRotation_, degrees)) return;
  localRotation_ = degrees;
  touchTransform();
}

void GameObject::setLocalScale(Vec3 s) {
  if (sameBits(localScale_, s)) return;
  localScale_ = s;
  touchTransform();
}

Pose GameObject::worldPose() const {
  if (!poseStale_) return world_;
  const Pose local{localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y}, localPosition_.z};
  if (!parent_) {
    world_ = local;
  } else {
    // Recursion climbs only to the nearest ancestor whose cache is fresh. A parent at (10, 0) with
    // scale 2 and no rotation puts local (3, 1) at (16, 2).
    const Pose p = parent_->worldPose();
    world_.position = p.apply(local.position);
    world_.rotationDeg = p.rotationDeg + local.rotationDeg;
    world_.scale = {p.scale.x * local.scale.x, p.scale.y * local.scale.y};
    world_.z = p.z + local.z;
  }
  poseStale_ = false;
  return world_;
}

Vec3 GameObject::position() const {
  const Pose w = worldPose();
  return {w.position.x, w.position.y, w.z};
}

void GameObject::setPosition(Vec3 world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  const Pose p = parent_->worldPose();
  const Vec2 local = p.applyInverse(world.xy());
  // A pose's scale and rotation leave z alone, so z is a plain difference: world 5 under a parent
  // at 2 is stored as 3.
  setLocalPosition({local.x, local.y, world.z - p.z});
}

void GameObject::setRotation(float worldDegrees) {
  setLocalRotation(parent_ ? worldDegrees - parent_->worldPose().rotationDeg : worldDegrees);
}

// Every object below moves with this one: their poses go stale and physics hears of the watched ones.
void GameObject::touchTransform() {
  // Marked stale before anyone is told, so a listener that reads this object's pose gets the new
  // one.
  poseStale_ = true;
  if (watched_)
    if (Physics2D* physics = runtime_->physics()) physics->transformTouched(*this);
  if (moveListener_) moveListener_->objectMoved(*this);
  for (GameObject* child : children_) child->touchTransform();
}

// The same walk as touchTransform(), but neither physics nor the move listener is told.
void GameObject::invalidatePose() {
  poseStale_ = true;
  for (GameObject* child : children_) child->invalidatePose();
}

Component* GameObject::addComponentByName(const std::string& typeName) {
  const ComponentType* type = Runtime::of(*runtime_).registry().find(typeName);
  if (!type) throw SceneError("unknown component type \"" + typeName + "\" added to " + path());
  return addComponentOfType(*type);
}

Component* GameObject::addComponentOfType(const ComponentType& type) {
  auto component = type.create();
  // Must be set before adoptComponent(), which reads the type's moments.
  component->type_ = &type;
  Component* raw = component.get();
  adoptComponent(std::move(component));
  return raw;
}

Component* GameObject::addComponentByTypeId(const std::type_info& typeId) {
  if (const ComponentType* type = Runtime::of(*runtime_).registry().find(typeId))
    return addComponentOfType(*type);
  throw SceneError(std::string("component type not registered: ") + typeId.name());
}

void GameObject::adoptComponent(std::unique_ptr<Component> component) {
  component->object_ = this;
  // Bits are only added, which is why mayAnswer() can rule a moment out but not promise one.
  moments_ |= component->type().moments;
  Component& ref = *component;
  // Most objects carry two to four components: room for them at once, not three regrowths.
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(component));
  // Told last, once the component knows its object and is in the list. The reference outlives the
  // move because only the owning pointer moved.
  Runtime::of(*runtime_).objects().componentAdded(ref);
}

}  // namespace tw
