/*
 * Joins the physics components that game objects carry to the physics system of their runtime.
 * Setters store the new value in the component's own field and then, where there is something to
 * update, pass it to the world or tell the system. Enable, disable and destroy callbacks are
 * forwarded to the system, which is looked up afresh on each call and may be absent. The free
 * functions at the end put point and ray questions to the same world and turn its answers back
 * into colliders.
 */
#include "platform/physics/physics2d.h"

#include "platform/physics/physics_system.h"
#include "platform/scene/json.h"

namespace tw {

// Matching is exact, case included. A value that is not a string is read as "" and so ends in the
// same error, whose text shows the JSON that was found; v is left as it was then.
void FieldCodec<BodyType>::load(BodyType& v, const Json& j, LoadContext&) {
  const std::string s = j.is_string() ? j.get<std::string>() : "";
  if (s == "Dynamic")
    v = BodyType::Dynamic;
  else if (s == "Kinematic")
    v = BodyType::Kinematic;
  else if (s == "Static")
    v = BodyType::Static;
  else
    throw FieldError("expected \"Dynamic\", \"Kinematic\" or \"Static\", found " + j.dump());
}

void FieldCodec<BodyType>::save(BodyType v, SaveContext&, Json& out) {
  // Whatever is neither Dynamic nor Kinematic is written as "Static", so a new body type needs its
  // own case here as well as in load().
  out = v == BodyType::Dynamic ? "Dynamic" : v == BodyType::Kinematic ? "Kinematic" : "Static";
}

// --- RigidBody2D ---------------------------------------------------------------------------------

void RigidBody2D::describe(TypeBuilder<RigidBody2D>& t) {
  t.field("bodyType", &RigidBody2D::bodyType);
  t.field("gravityScale", &RigidBody2D::gravityScale);
  t.field("mass", &RigidBody2D::mass);
  t.field("linearDrag", &RigidBody2D::linearDrag);
  t.field("freezePositionX", &RigidBody2D::freezePositionX);
  t.field("freezePositionY", &RigidBody2D::freezePositionY);
  t.field("freezeRotation", &RigidBody2D::freezeRotation);
  t.field("simulated", &RigidBody2D::simulated);
  t.field("initialVelocity", &RigidBody2D::initialVelocity);
  t.state("velocity", &RigidBody2D::velocity);
}

namespace {
// Null when the runtime has no physics system. Callers also test the body's handle, since a world
// can be there before this body has a valid one.
PhysicsWorld* worldOf(const Component& c) {
  Physics2D* p = Physics2D::of(c.runtime());
  return p ? &p->world() : nullptr;
}
}  // namespace

Vec2 RigidBody2D::velocity() const {
  PhysicsWorld* w = worldOf(*this);
  return w && handle.valid() ? w->velocity(handle) : initialVelocity;
}

// Writes one place only: the world's body when there is one, otherwise initialVelocity, which
// velocity() then reads back. With a live body initialVelocity keeps its old value.
void RigidBody2D::setVelocity(Vec2 v) {
  PhysicsWorld* w = worldOf(*this);
  if (w && handle.valid())
    w->setVelocity(handle, v);
  else
    initialVelocity = v;
}

void RigidBody2D::setGravityScale(float scale) {
  gravityScale = scale;
  if (PhysicsWorld* w = worldOf(*this); w && handle.valid()) w->setGravityScale(handle, scale);
}

void RigidBody2D::setBodyType(BodyType type) {
  bodyType = type;
  if (PhysicsWorld* w = worldOf(*this); w && handle.valid()) w->setType(handle, type);
}

void RigidBody2D::setSimulated(bool on) {
  simulated = on;
  // The field keeps what was asked for, while the world gets it combined with the component's own
  // state: setSimulated(true) on a disabled body stores true but passes false.
  if (PhysicsWorld* w = worldOf(*this); w && handle.valid())
    w->setEnabled(handle, on && isActiveAndEnabled());
}

// Without a body in the world the force is dropped, not kept for later as setVelocity() does with
// its value.
void RigidBody2D::addForce(Vec2 force) {
  if (PhysicsWorld* w = worldOf(*this); w && handle.valid()) w->addForce(handle, force);
}

void RigidBody2D::addImpulse(Vec2 impulse) {
  if (PhysicsWorld* w = worldOf(*this); w && handle.valid()) w->addImpulse(handle, impulse);
}

void RigidBody2D::movePosition(Vec2 position) {
  // Moving the object is enough: the system moves the body before the next step.
  Vec3 p = gameObject().position();
  // Physics is flat, so the object's z is carried over unchanged.
  gameObject().setPosition({position.x, position.y, p.z});
}

void RigidBody2D::setConstraints(bool freezeX, bool freezeY, bool freezeRot) {
  freezePositionX = freezeX;
  freezePositionY = freezeY;
  freezeRotation = freezeRot;
  if (PhysicsWorld* w = worldOf(*this); w && handle.valid())
    w->setConstraints(handle, freezeX, freezeY, freezeRot);
}

Vec2 RigidBody2D::position() const {
  return gameObject().position().xy();
}

void RigidBody2D::onEnable() {
  if (Physics2D* p = Physics2D::of(runtime())) p->bodyEnabled(*this, true);
}

void RigidBody2D::onDisable() {
  if (Physics2D* p = Physics2D::of(runtime())) p->bodyEnabled(*this, false);
}

void RigidBody2D::onDestroy() {
  if (Physics2D* p = Physics2D::of(runtime())) p->bodyDestroyed(*this);
}

// --- Colliders -----------------------------------------------------------------------------------

RigidBody2D* Collider::attachedBody() const {
  // The search starts at the collider's own object and goes up, so the nearest body wins: with one
  // here and one on the parent, this one is returned.
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* rb = o->getComponent<RigidBody2D>()) return rb;
  return nullptr;
}

void Collider::setTrigger(bool trigger) {
  isTrigger = trigger;
  shapeChanged();
}

void Collider::setOffset(Vec2 o) {
  offset = o;
  shapeChanged();
}

// Setters call this after storing their value, so the system finds the new shape when it looks at
// the collider.
void Collider::shapeChanged() {
  if (Physics2D* p = Physics2D::of(runtime())) p->colliderShapeChanged(*this);
}

void Collider::onEnable() {
  if (Physics2D* p = Physics2D::of(runtime())) p->colliderEnabled(*this, true);
}

void Collider::onDisable() {
  if (Physics2D* p = Physics2D::of(runtime())) p->colliderEnabled(*this, false);
}

void Collider::onDestroy() {
  if (Physics2D* p = Physics2D::of(runtime())) p->colliderDestroyed(*this);
}

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) {
  describeCollider(t);
  t.field("size", &BoxCollider2D::size);
}

void BoxCollider2D::setSize(Vec2 s) {
  size = s;
  shapeChanged();
}

void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& t) {
  describeCollider(t);
  t.field("radius", &CircleCollider2D::radius);
}

void CircleCollider2D::setRadius(float r) {
  radius = r;
  shapeChanged();
}

void PlatformEffector2D::describe(TypeBuilder<PlatformEffector2D>& t) {
  t.field("useOneWay", &PlatformEffector2D::useOneWay);
  t.field("rotationalOffset", &PlatformEffector2D::rotationalOffset);
  t.field("surfaceArc", &PlatformEffector2D::surfaceArc);
}

void PlatformEffector2D::onEnable() {
  apply();
}
void PlatformEffector2D::onDisable() {
  apply();
}

// Serves both enabling and disabling: the system is handed the object, not an on or off flag, and
// has to work out the effector's state from it.
void PlatformEffector2D::apply() {
  if (Physics2D* p = Physics2D::of(runtime())) p->effectorChanged(gameObject());
}

// --- Queries -------------------------------------------------------------------------------------

Collider* overlapPoint(GameRuntime& runtime, Vec2 point, LayerMask mask) {
  Physics2D* p = Physics2D::of(runtime);
  // An empty mask can match no layer, so the world is not asked.
  if (!p || mask.bits == 0) return nullptr;
  auto hit = p->world().overlapPoint(point, mask.bits, true);
  return hit ? p->colliderOf(*hit) : nullptr;
}

bool overlapsPoint(GameRuntime& runtime, Vec2 point, LayerMask mask) {
  Physics2D* p = Physics2D::of(runtime);
  return p && mask.bits != 0 && p->world().overlapsPoint(point, mask.bits, true);
}

RaycastHit raycast(GameRuntime& runtime, Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  RaycastHit out;
  Physics2D* p = Physics2D::of(runtime);
  if (!p || mask.bits == 0) return out;
  auto hit = p->world().raycast(origin, direction, distance, mask.bits, true);
  if (!hit) return out;
  out.collider = p->colliderOf(hit->collider);
  // The collider lookup may give null; the object is then null too, though point, normal and
  // distance are still filled in.
  out.object = out.collider ? &out.collider->gameObject() : nullptr;
  out.point = hit->point;
  out.normal = hit->normal;
  out.distance = hit->distance;
  return out;
}

LayerMask defaultRaycastLayers(const GameRuntime& runtime) {
  LayerMask m{0xffffffffu};
  const int ignore = runtime.settings().layer("Ignore Raycast");
  // A negative index means there is no such layer, and the mask stays full. For index 2 the mask
  // becomes 0xfffffffb.
  if (ignore >= 0) m.bits &= ~(1u << ignore);
  return m;
}

LayerMask layerMask(const GameRuntime& runtime, std::initializer_list<const char*> names) {
  LayerMask m;
  for (const char* n : names) {
    const int layer = runtime.settings().layer(n);
    // Names without a layer are skipped silently. Layers 3 and 5 add 0x08 and 0x20, together 0x28.
    if (layer >= 0) m.bits |= 1u << layer;
  }
  return m;
}

}  // namespace tw
