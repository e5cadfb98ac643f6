#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <map>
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
      world_(std::make_unique<PhysicsWorld>(runtime.settings().gravity, matrixFrom(runtime.settings()))),
      contacts_(runtime) {}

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
  ObjectLinks& links = objects_[&object];
  if (links.body) return *links.body;
  BodyEntry* entry = bodyPool_.make();
  entry->object = &object;
  entry->raw = &object;
  entry->rigidBody = rigidBody;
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
  links.body = entry;
  links.watcher = entry;  // it hears of its own object's moves
  object.watchTransform(true);
  if (byBodyIndex_.size() <= entry->id.index) byBodyIndex_.resize(entry->id.index + 1);
  byBodyIndex_[entry->id.index] = entry;
  bodies_.push_back(entry);
  return *entry;
}

void Physics2D::bodyEnabled(RigidBody2D& body, bool enabled) {
  BodyEntry& e = entryFor(body.gameObject(), &body);
  world_->setEnabled(e.id, enabled && body.simulated);
}

void Physics2D::bodyDestroyed(RigidBody2D& body) {
  auto it = objects_.find(&body.gameObject());
  if (it == objects_.end() || !it->second.body || it->second.body->rigidBody != &body) return;
  BodyEntry& e = *it->second.body;
  for (ColliderEntry* c : e.colliders) {
    c->id = {};
    c->body = nullptr;
    contacts_.bodyGone(c->tag);
  }
  retire(e);
}

// Everything but the entry itself goes at once, in time independent of the scene's size; the entry
// leaves bodies_ before the next step (a scene taken down object by object must not be quadratic).
void Physics2D::retire(BodyEntry& e) {
  world_->destroyBody(e.id);
  e.object = nullptr;
  if (e.id.index < byBodyIndex_.size() && byBodyIndex_[e.id.index] == &e) byBodyIndex_[e.id.index] = nullptr;
  unlink(*e.raw, e);
  for (GameObject* child : e.watchedChildren) unlink(*child, e);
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
  c.scaleShape(absolute(pose.scale), d);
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
  ColliderEntry* entry = colliderPool_.make();
  entry->collider = &c;
  entry->body = &body;
  entry->scale = c.gameObject().worldPose().scale;
  entry->onChild = &c.gameObject() != body.object;
  if (entry->onChild) watchChild(c.gameObject(), body);
  ColliderDesc desc = describe(c, body);
  const uint64_t tag = nextTag_++;
  desc.user = tag;
  entry->id = c.round() ? world_->addCircle(body.id, desc) : world_->addBox(body.id, desc);
  c.handle = entry->id;
  body.colliders.push_back(entry);
  if (desc.mergeable) mergePending_ = true;
  c.systemTag = tag;
  entry->tag = tag;
  if (colliders_.size() <= tag) colliders_.resize(tag + 1);
  colliders_[tag] = entry;
  contacts_.listen(tag, c, rb ? &rb->gameObject() : nullptr);
}

void Physics2D::colliderEnabled(Collider& c, bool enabled) {
  ColliderEntry* e = entryOf(c);
  if (!e) {
    if (enabled) attachCollider(c);
    return;
  }
  if (e->id.valid()) world_->setEnabled(e->id, enabled);
}

void Physics2D::colliderShapeChanged(Collider& c) {
  const ColliderEntry* e = entryOf(c);
  if (!e || !e->id.valid() || !e->body) return;
  const ColliderDesc d = describe(c, *e->body);
  world_->setTrigger(e->id, d.trigger);
  world_->setOffset(e->id, d.offset);
  if (c.round())
    world_->setRadius(e->id, d.radius);
  else
    world_->setSize(e->id, d.size);
  world_->setOneWay(e->id, d.oneWay);
}

void Physics2D::colliderDestroyed(Collider& c) {
  ColliderEntry* found = entryOf(c);
  if (!found) return;
  ColliderEntry& e = *found;
  const uint64_t tag = e.tag;
  contacts_.endContactsOf(tag, c, world_->events());
  if (e.id.valid()) world_->removeCollider(e.id);
  if (e.body) std::erase(e.body->colliders, &e);
  // The entry stays until the end events that name it have been dispatched.
  BodyEntry* body = e.body;
  e.collider = nullptr;
  e.body = nullptr;
  contacts_.forget(tag);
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
  return e ? e->collider : nullptr;
}

// --- The step ------------------------------------------------------------------------------------

void Physics2D::fusePendingStatics() {
  if (!mergePending_) return;
  world_->mergeStaticColliders();
  mergePending_ = false;
}

void Physics2D::step(float dt) {
  fusePendingStatics();
  syncBeforeStep();
  world_->step(dt);
  writeBack();
  dispatch();
}

void Physics2D::syncBeforeStep() {
  if (retiredBodies_) {
    std::erase_if(bodies_, [this](BodyEntry* e) {
      if (e->object) return false;
      bodyPool_.release(e);
      return true;
    });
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
      Collider* collider = c->collider;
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
    for (BodyEntry* e : bodies_)
      if (e->object) {
        e->depth = depthOf(*e->object);
        e->parented = e->object->parent() != nullptr;
      }
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const BodyEntry* a, const BodyEntry* b) { return a->depth < b->depth; });
    movers_.clear();
    parentedMovers_.clear();
    for (BodyEntry* e : bodies_) {
      e->moverIndex = -1;
      if (!e->rigidBody) continue;
      e->moverIndex = static_cast<int>(movers_.size());
      movers_.push_back(e);
      if (e->parented) parentedMovers_.push_back(e);
    }
    orderDirty_ = false;
  }
  // Only moving bodies under a parent are carried by it in the write-back; the rest need no start pose
  // (nor do static ones, which the write-back leaves alone).
  for (BodyEntry* e : parentedMovers_)
    if (e->rigidBody->bodyType != BodyType::Static) e->before = world_->position(e->id);
}

void Physics2D::watchChild(GameObject& child, BodyEntry& entry) {
  objects_[&child].watcher = &entry;
  entry.watchedChildren.push_back(&child);
  child.watchTransform(true);
}

void Physics2D::unlink(const GameObject& object, const BodyEntry& entry) {
  auto it = objects_.find(&object);
  if (it == objects_.end()) return;
  ObjectLinks& links = it->second;
  if (links.body == &entry) links.body = nullptr;
  if (links.watcher == &entry) links.watcher = nullptr;
  if (!links.body && !links.watcher) objects_.erase(it);
}

void Physics2D::transformTouched(GameObject& object) {
  if (writingBack_) return;
  auto it = objects_.find(&object);
  if (it == objects_.end() || !it->second.watcher) return;
  BodyEntry* e = it->second.watcher;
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
  RigidBody2D* rb = e.rigidBody;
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

void Physics2D::dispatch() {
  contacts_.dispatchStep(*world_);
  // Entries of removed colliders are dropped once their end events are out.
  for (uint64_t tag : removedTags_)
    if (ColliderEntry* e = entryOf(tag); e && !e->collider) {
      colliderPool_.release(e);
      colliders_[tag] = nullptr;
    }
  removedTags_.clear();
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
  for (const ColliderEntry* e : colliders_) {
    if (!e) continue;
    const ColliderDesc* d = world_->desc(e->id);
    if (!d || !d->enabled || !e->body) continue;
    DrawDebugShape s;
    const Vec2 at = world_->position(e->body->id) + d->offset;
    s.center = at;
    const Collider* collider = e->collider;
    const bool circle = collider && collider->round();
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
