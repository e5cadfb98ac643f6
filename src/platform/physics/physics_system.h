#pragma once
// The physics system: one PhysicsWorld for the running scene, kept in step with the scene's objects.
//
// Before each step, bodies whose objects code moved (or whose layer changed) are moved in the world.
// After it, poses are written back parents first; a body under a parent that moved this step is
// carried by the parent's motion (riders), then contacts are dispatched (contact_dispatch.h).

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/physics/contact_dispatch.h"
#include "platform/physics/entry_pool.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"

namespace tw {

class Physics2D {
 public:
  explicit Physics2D(Runtime& runtime);
  ~Physics2D();

  /// Installs a physics system on the runtime and returns it.
  static Physics2D& install(Runtime& runtime);
  static Physics2D* of(const GameRuntime& runtime);

  /// Moves bodies whose objects code moved, steps the world by `dt`, writes poses back and
  /// dispatches the contacts of the step.
  void step(float dt);
  /// Fuses the static tile colliders added since the last step now (a new scene's, once it is built)
  /// rather than in the first step, so the level's first frame does not carry that work.
  void fusePendingStatics();
  /// Code wrote the transform or layer of an object it watches (GameObject::watchTransform), or of
  /// one of its ancestors.
  void transformTouched(GameObject& object);

  PhysicsWorld& world() { return *world_; }
  /// Drops every body at once for an empty world, when the whole run goes: the engine frees its world
  /// in one piece, where destroying bodies one by one costs time with the square of their number
  /// (each removal searches the engine's list of new shapes). Handles held from before are stale.
  void discardWorld();

  // Called by the components.
  void bodyEnabled(RigidBody2D& body, bool enabled);
  void bodyDestroyed(RigidBody2D& body);
  void colliderEnabled(Collider& collider, bool enabled);
  void colliderDestroyed(Collider& collider);
  void colliderShapeChanged(Collider& collider);
  void effectorChanged(GameObject& object);

  Collider* colliderOf(ColliderId id) const;
  /// Contact and trigger moments handed to objects so far: one per object that answers the phase of an
  /// event. For tests and the debug overlay.
  uint64_t deliveries() const { return contacts_.deliveries(); }
  /// Outlines of every enabled collider coloured by layer, this step's contact normals, and a line per
  /// layer shown, for the debug overlay.
  void debugShapes(std::vector<struct DrawDebugShape>& out, std::vector<std::string>& lines) const;

 private:
  // Entries hold their components and objects plainly, like the contact listeners: each pointer is
  // cleared by the moment that ends it (a component's onDestroy comes before it dies, and an object's
  // components go before it), so the system makes no life tokens for a scene's hundreds of tiles.
  struct BodyEntry;
  struct ColliderEntry {
    Collider* collider = nullptr;  // null once it is destroyed
    ColliderId id;
    BodyEntry* body = nullptr;
    uint64_t tag = 0;  ///< its user tag in the world
    Vec2 scale{1, 1};
    /// On a child of the body's object: its layer changes do not show in the body's transform stamp.
    bool onChild = false;
  };
  struct BodyEntry {
    GameObject* object = nullptr;      // null once the entry is retired
    GameObject* raw = nullptr;         // the same object, kept after that
    RigidBody2D* rigidBody = nullptr;  // null for the implicit static body of loose colliders
    BodyId id;
    bool parented = false;  // its object has a parent (kept with the depth)
    int moverIndex = -1;    // place in movers_, -1 when not there
    bool dirty = false;     // code touched its transform, or a child collider's, since the last step
    bool moved = false;     // code touched the transform of its own object (or of an ancestor)
    Vec2 before;
    int depth = 0;
    std::vector<ColliderEntry*> colliders;
    std::vector<GameObject*> watchedChildren;  // objects but its own whose moves it hears of
  };
  /// What the system keeps of an object, found with one look-up: the body made for it, and the body
  /// that hears of its moves (its own, or an ancestor's whose collider it carries).
  struct ObjectLinks {
    BodyEntry* body = nullptr;
    BodyEntry* watcher = nullptr;
  };

  BodyEntry& entryFor(GameObject& object, RigidBody2D* rigidBody);
  /// Where a collider sits on its body, in the body's space.
  static Vec2 offsetOn(const Collider& collider, const BodyEntry& body);
  ColliderDesc describe(const Collider& collider, const BodyEntry& body) const;
  void attachCollider(Collider& collider);
  void syncBeforeStep();
  void syncLayer(ColliderEntry& entry);
  void writeBack();
  void writeBack(BodyEntry& entry);
  void dispatch();
  ColliderEntry* entryOf(uint64_t tag) const { return tag < colliders_.size() ? colliders_[tag] : nullptr; }
  /// The entry of a collider the system holds, by the tag the collider keeps; null for any other.
  ColliderEntry* entryOf(const Collider& collider) const {
    ColliderEntry* e = entryOf(collider.systemTag);
    return e && e->collider == &collider ? e : nullptr;
  }
  void retire(BodyEntry& entry);
  /// The body hears of the moves of a child carrying one of its colliders.
  void watchChild(GameObject& child, BodyEntry& entry);
  /// Drops the entry's links from the object.
  void unlink(const GameObject& object, const BodyEntry& entry);

  Runtime& rt_;
  std::unique_ptr<PhysicsWorld> world_;
  EntryPool<BodyEntry> bodyPool_;
  EntryPool<ColliderEntry> colliderPool_;
  std::vector<BodyEntry*> bodies_;          // in depth order
  std::vector<BodyEntry*> movers_;          // those with a rigid body, in depth order
  std::vector<BodyEntry*> parentedMovers_;  // the movers under a parent, in depth order
  std::vector<BodyEntry*> byBodyIndex_;     // by index of their world body
  std::vector<BodyEntry*> awakeRoots_;      // scratch of the write-back
  std::unordered_map<const GameObject*, ObjectLinks> objects_;
  ContactDispatch contacts_;
  std::vector<BodyEntry*> dirty_;
  bool writingBack_ = false;
  /// By user tag: tags count up from 1 and are never reused, so an event finds its entries by index.
  std::vector<ColliderEntry*> colliders_;
  std::vector<uint64_t> removedTags_;  // entries kept for their end events, dropped after the dispatch
  uint64_t nextTag_ = 1;
  bool mergePending_ = false;
  bool orderDirty_ = false;
  bool retiredBodies_ = false;  // entries without objects wait in bodies_ until the next step
};

}  // namespace tw
