#pragma once
// The physics system: one PhysicsWorld for the running scene, kept in step with the scene's objects.
//
// Before each step, bodies whose objects code moved (or whose layer changed) are moved in the world.
// After it, poses are written back parents first; a body under a parent that moved this step is
// carried by the parent's motion (riders), then contacts are dispatched.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/runtime.h"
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
  uint64_t deliveries() const { return deliveries_; }
  /// Outlines of every enabled collider coloured by layer, this step's contact normals, and a line per
  /// layer shown, for the debug overlay.
  void debugShapes(std::vector<struct DrawDebugShape>& out, std::vector<std::string>& lines) const;

 private:
  struct BodyEntry;
  struct ColliderEntry {
    Ref<Collider> collider;
    ColliderId id;
    BodyEntry* body = nullptr;
    uint64_t tag = 0;  ///< its user tag in the world
    Vec2 scale{1, 1};
    /// On a child of the body's object: its layer changes do not show in the body's transform stamp.
    bool onChild = false;
  };
  struct BodyEntry {
    Ref<GameObject> object;
    GameObject* raw = nullptr;            // the same object; entries go before their objects do
    Ref<RigidBody2D> rigidBody;           // null for the implicit static body of loose colliders
    RigidBody2D* rigidBodyRaw = nullptr;  // the same; the entry is retired before the body goes
    BodyId id;
    bool parented = false;  // its object has a parent (kept with the depth)
    int moverIndex = -1;    // place in movers_, -1 when not there
    bool dirty = false;     // code touched its transform, or a child collider's, since the last step
    bool moved = false;     // code touched the transform of its own object (or of an ancestor)
    Vec2 before;
    int depth = 0;
    std::vector<ColliderEntry*> colliders;
    std::vector<GameObject*> watched;  // objects whose moves it hears of (watchers_)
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
  /// Whether each dispatch is checked against the plain loop: the calls the plain loop would make are
  /// listed before the step's handlers run, and a dispatch in which no handler changed what answers
  /// must make exactly those, else it throws std::logic_error naming the first difference. On in the
  /// test and fuzz builds (CMake option TW_CHECK_CONTACT_DISPATCH), off where speed is measured.
  bool checkingDispatch() const { return checking_; }
  void setCheckingDispatch(bool on) { checking_ = on; }
  /// What dispatch reaches for every event, by user tag in one dense table and held plainly: each field
  /// is cleared by the moment that ends it (collider or body destroyed), so an event reads no life token
  /// and no entry of its own.
  struct alignas(64) Listener {
    Collider* collider = nullptr;      ///< the collider while it lives
    GameObject* object = nullptr;      ///< its object
    GameObject* bodyObject = nullptr;  ///< the object of the body it is attached to, when another one
    // The contact and trigger moments each object may answer, as of the runtime's runnable epoch
    // `answering.listedAt`: a tile's events then cost no look at the tile.
    uint16_t objectHears = 0;
    uint16_t bodyHears = 0;
    /// The object's components that answer, when it answers any; in the same line as the rest, as
    /// an event reads it right after them. The body's object keeps its own listing in bodyAnswering_.
    ContactAnswerers answering;
  };
  /// Hands one side of an event to the objects of `to` that answer its phase; `other` and its object
  /// are the other side (a collider destroyed this frame still has its memory).
  void deliver(ContactPhase phase, bool trigger, Listener& to, Collider& other, GameObject& otherObject,
               Vec2 normal);
  /// One call the last dispatch made, which the next may make again without looking at listeners:
  /// the object that heard one side of one event, and what it was told.
  struct Route {
    uint32_t event = 0;  // index in the world's events
    bool sideB = false;
    GameObject* receiver = nullptr;
    Collider* mine = nullptr;
    GameObject* mineObject = nullptr;  // the listener's object: the other side's `otherObject`
    Collider* other = nullptr;
    GameObject* otherObject = nullptr;
    ContactAnswerers answering;
  };
  /// Where the event loop goes on after a replay: at `event`, with only its side B left when the
  /// replay stopped after side A (`mine` and `mineObject` of side A then).
  struct Resume {
    size_t event = 0;
    bool sideBLeft = false;
    Collider* sideA = nullptr;
    GameObject* sideAObject = nullptr;
  };
  /// Makes the calls of routes_ from `first` on again, until one changes what runs or which colliders
  /// there are: false then, with `stop` saying where the full path goes on.
  bool callRoutes(size_t first, const std::vector<ContactEvent>& events, Resume& stop);
  /// Side B of the event a replay or carry stopped at after side A.
  void deliverSideB(const std::vector<ContactEvent>& events, const Resume& at);
  /// Makes again, and records for event `to`, the calls the last step made for its event `from` (the
  /// same pair, persisting), reading lastRoutes_ from `cursor` on. False as callRoutes.
  bool carry(uint32_t to, uint32_t from, const std::vector<ContactEvent>& events, size_t& cursor,
             Resume& stop);
  void call(const Route& route, const ContactEvent& event);
  Listener* listenerOf(uint64_t tag) {
    return tag < listeners_.size() && listeners_[tag].collider ? &listeners_[tag] : nullptr;
  }
  /// A collider is going: whatever it touched hears the end of the contact now, while it still exists.
  void endContactsOf(uint64_t tag, Collider& gone);
  void deliverPendingEnds();
  ColliderEntry* entryOf(uint64_t tag) const {
    return tag < colliders_.size() ? colliders_[tag].get() : nullptr;
  }
  void retire(BodyEntry& entry);
  void watch(GameObject& object, BodyEntry& entry);

  Runtime& rt_;
  std::unique_ptr<PhysicsWorld> world_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;  // in depth order
  std::vector<BodyEntry*> movers_;                  // those with a rigid body, in depth order
  std::vector<BodyEntry*> parentedMovers_;          // the movers under a parent, in depth order
  std::vector<BodyEntry*> byBodyIndex_;             // by index of their world body
  std::vector<BodyEntry*> awakeRoots_;              // scratch of the write-back
  std::unordered_map<const GameObject*, BodyEntry*> byObject_;
  struct PendingEnd {
    uint64_t survivor;  // user tag of the collider that stays
    bool trigger;
    Collider* gone;  // destroyed this frame; its memory lasts until the frame's end
  };
  std::vector<PendingEnd> pendingEnds_;
  bool dispatching_ = false;
  // The dispatch check: the calls the plain loop makes for this step, and those the dispatch made.
  void dispatchEvents();
  void checkedDispatch();
  void expectSide(ContactPhase phase, bool trigger, const Listener& to, const Collider* other,
                  const GameObject* otherObject, Vec2 normal, std::vector<DispatchedCall>& out) const;
  std::vector<DispatchedCall> expectedCalls_, madeCalls_;
  static bool checkingByDefault();
  bool checking_ = checkingByDefault();
  uint64_t deliveries_ = 0;
  std::unordered_map<const GameObject*, BodyEntry*> watchers_;  // objects whose moves concern a body
  std::vector<BodyEntry*> dirty_;
  bool writingBack_ = false;
  /// By user tag: tags count up from 1 and are never reused, so an event finds its entries by index.
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<Listener> listeners_;              // by user tag
  std::vector<ContactAnswerers> bodyAnswering_;  // by user tag, beside listeners_
  // The last dispatch's calls, for a step whose events have the same layout while the runnable epoch
  // and the listener table stay as they were (routesLayout_ 0: none).
  std::vector<Route> routes_;
  std::vector<Route> lastRoutes_;  // the record of the step before, while a changed step carries it over
  uint64_t routesLayout_ = 0;
  uint64_t routesEpoch_ = 0;
  uint64_t routesListeners_ = 0;
  bool recording_ = false;
  uint32_t recordingEvent_ = 0;
  bool recordingSideB_ = false;
  uint64_t listenersVersion_ = 1;      // changes with every collider or body added or gone
  std::vector<uint64_t> removedTags_;  // entries kept for their end events, dropped after the dispatch
  std::unordered_map<const Collider*, uint64_t> colliderTags_;
  uint64_t nextTag_ = 1;
  bool mergePending_ = false;
  bool orderDirty_ = false;
  bool retiredBodies_ = false;  // entries without objects wait in bodies_ until the next step
};

}  // namespace tw
