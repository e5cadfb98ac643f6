#pragma once
// Inside of PhysicsWorld: the engine world, the handle tables and the step's scratch buffers.
// Only the physics sources include this.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"

namespace tw {

inline b2Vec2 toB2(Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 fromB2(b2Vec2 v) {
  return {v.x, v.y};
}

struct BodySlot {
  b2Body* body = nullptr;  ///< null when the slot is free
  uint32_t generation = 0;
  float mass = 0.0f;  ///< requested mass, 0 = from the shapes
  bool freezeX = false;
  bool freezeY = false;
  Vec2 frozenAt;  ///< position kept by freezeX / freezeY
  uint64_t user = 0;
  std::vector<uint32_t> colliders;  ///< indices of its colliders
  bool moving = false;              ///< a kinematic movePosition is pending for the next step
  Vec2 moveTarget;
  b2Vec2 velocityBeforeMove{0.0f, 0.0f};
  /// A static body left without shapes (its boxes fused into runs) is taken out of the engine, which
  /// would otherwise walk it every step; `body` is null meanwhile and this is what it is put back as.
  bool parked = false;
  b2BodyDef parkedAs;
  int32_t movableAt = -1;  ///< place in Impl::movable, or -1 while static
};

struct ColliderSlot {
  bool alive = false;
  uint32_t generation = 0;
  uint32_t serial = 0;  ///< creation order, never reused: orders pairs and events
  uint32_t body = 0;    ///< index of the body slot
  bool circle = false;
  ColliderDesc desc;
  b2Fixture* fixture = nullptr;  ///< null while disabled or fused into a run
  int run = -1;                  ///< merged run holding it, or -1
  bool grouped = false;          ///< another collider on its body has its group (ColliderDesc::group)
};

/// A run of mergeable static boxes fused into one engine shape.
struct MergedRun {
  struct Member {
    float lo = 0.0f;  ///< start of its span along the run axis
    float hi = 0.0f;  ///< end of its span
    uint32_t collider = 0;
  };
  b2Fixture* fixture = nullptr;  ///< null once split back
  int axis = 0;                  ///< 0 = runs along x, 1 = along y
  int layer = 0;
  std::vector<Member> members;  ///< sorted by lo
};

/// A touching pair after a step, keyed by the creation order of both colliders. Kept small: most
/// pairs rest asleep and only need their key to be matched with the previous step.
struct Touch {
  uint64_t key = 0;
  b2Contact* contact = nullptr;
  int32_t fresh = -1;   ///< index in freshEvents, or -1: sleeping pair, last step's event still holds
  uint32_t liveAt = 0;  ///< index of its contact in Impl::live
};

/// An engine contact whose shapes touch, from the engine's begin of it to its end. Kept so each step
/// reads the touching contacts only, not every pair the engine tracks, and so a pair whose bodies sleep
/// costs one look at the flags of its movable bodies.
struct LiveContact {
  b2Contact* contact = nullptr;  ///< null once it ended; dropped at the next collect
  uint64_t id = 0;               ///< its two fixtures: fixed for the contact's life, orders the list
  b2Body* watchA = nullptr;      ///< the body of side A unless static (a static body never wakes, and
  b2Body* watchB = nullptr;      ///< a type change ends the body's contacts)
  uint64_t key = 0;              ///< pair key of its last event; 0 until one is built
  int32_t fresh = -1;            ///< index of this step's event in freshEvents, or -1
  int32_t touchAt = -1;          ///< its place in the sorted touches, or -1 (not listed)
};

/// After a filter change the engine looks for new pairs only at the end of the next step; a
/// transform write makes it look at the start of the next step, so the change counts at once.
inline void searchPairsAtNextStep(b2Body* body) {
  body->SetTransform(body->GetPosition(), body->GetAngle());
}

/// Fixture user data: colliders store index + 1, merged runs store the run index with this bit.
constexpr uintptr_t kRunTag = uintptr_t(1) << (sizeof(uintptr_t) * 8 - 1);

/// The engine only hands out fixture user data through a non-const getter.
inline uintptr_t tagOf(const b2Fixture* fixture) {
  return const_cast<b2Fixture*>(fixture)->GetUserData().pointer;
}

struct PhysicsWorld::Impl : b2ContactFilter, b2ContactListener {
  std::unique_ptr<b2World> world;
  LayerMatrix layers;
  std::vector<BodySlot> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<ColliderSlot> colliders;
  std::vector<uint32_t> freeColliders;
  uint32_t nextSerial = 1;
  /// The world has been stepped: before that every moving body is awake and has slept no time.
  bool stepped = false;
  int liveBodies = 0;
  int liveColliders = 0;

  /// Colliders waiting for their engine shape: mergeable static boxes until the runs are planned, and the
  /// members of a split run. Built before the next step or query (see buildPending).
  std::vector<uint32_t> unbuilt;

  std::vector<MergedRun> runs;
  b2Body* mergeBody = nullptr;  ///< static body carrying the fused shapes

  /// A body that is not static, with its engine body beside its index: the step reads every one's
  /// awake flag, and the slots themselves are far apart.
  struct MovableBody {
    uint32_t index;
    b2Body* body;
  };
  std::vector<MovableBody> movable;    ///< in no set order
  std::vector<BodyId> awakeAfterStep;  ///< those awake after the last step
  std::vector<uint32_t> frozenBodies;  ///< bodies with freezeX or freezeY
  std::vector<uint32_t> movingBodies;  ///< kinematic bodies with a pending movePosition
  int oneWayColliders = 0;
  /// One-way decisions per touching engine contact: kept until the contact stops touching.
  std::vector<std::pair<b2Contact*, bool>> oneWaySolid;

  std::vector<LiveContact> live;        ///< touching contacts, sorted by id
  std::vector<LiveContact> begun;       ///< touching since the last collect, not yet in `live`
  std::vector<LiveContact> mergedLive;  ///< scratch for folding `begun` into `live`
  size_t endedLive = 0;                 ///< entries of `live` whose contact ended since the last collect

  std::vector<Touch> touches;          ///< this step's pairs, sorted by key
  std::vector<Touch> previousTouches;  ///< last step's, sorted by key
  /// previousTouches was sorted from the current `live` list with every entry enabled: while no entry
  /// comes, goes or changes its key, sorting again would give the same order and the same survivors.
  bool touchOrderHolds = false;
  /// Nothing began or ended, this step or the last: previousTouches is this step's list too, and
  /// `touches` is not built.
  bool touchesAsLastStep = false;
  std::vector<ContactEvent> freshEvents;
  std::vector<int32_t> freshAt;     ///< per fresh event, the place of its touch (touchAt)
  std::vector<uint32_t> freshLive;  ///< the entries of `live` with a fresh event
  /// This step's and last step's events. Begin and Persist come first, one per touch in key order,
  /// so last step's event of previousTouches[i] is eventBuffers[previous][i].
  std::vector<ContactEvent> eventBuffers[2];
  int currentEvents = 0;
  std::vector<ContactEvent> endEvents;
  /// Scratch of joinGroups: the events of grouped pairs by the pair of groups they join.
  struct GroupedEvent {
    uint64_t low = 0;
    uint64_t high = 0;
    bool trigger = false;
    bool end = false;
    uint32_t at = 0;
  };
  std::vector<GroupedEvent> groupedEvents;
  std::vector<uint8_t> droppedEnds;
  /// Counts up whenever this step's events may differ from the last step's in more than their
  /// points and normals (pairs, phases, triggers): listeners may keep what they made of them.
  uint64_t eventsLayout = 1;
  bool lastAllPersist = false;  ///< the last step's events were all Persist
  /// Set in a step that changed the layout: per event, the index of the same pair's event in the last
  /// step's list when both are persists of the same kind, else -1 (see PhysicsWorld::continuedEvents).
  std::vector<int32_t> continued;

  Impl(Vec2 gravity, const LayerMatrix& matrix);

  // Handle lookup: null for stale or invalid handles. body() puts a parked body back into the engine,
  // so callers may use slot->body; peek() does not, and callers must allow for a null slot->body.
  BodySlot* body(BodyId id);
  const BodySlot* peek(BodyId id) const;
  ColliderSlot* collider(ColliderId id);
  const ColliderSlot* collider(ColliderId id) const;
  BodyId bodyHandle(uint32_t index) const { return {index, bodies[index].generation}; }
  ColliderId colliderHandle(uint32_t index) const { return {index, colliders[index].generation}; }
  bool locked() const { return world->IsLocked(); }

  // Bodies.
  /// Takes a static body without shapes out of the engine (see BodySlot::parked).
  void park(uint32_t index);
  /// Puts a parked body back into the engine; returns its engine body.
  b2Body* unpark(BodySlot& slot);
  /// Parks the bodies of fused boxes that kept no shape of their own.
  void parkEmptyBodies();
  void applyMass(BodySlot& slot);
  void wakeOverlapping(b2Fixture* fixture);
  void wakeAround(b2Body* body);
  void setFrozenListed(uint32_t index, bool listed);
  void setMovableListed(uint32_t index, bool listed);
  void forgetMove(uint32_t index);

  // Colliders.
  ColliderId addCollider(BodyId body, const ColliderDesc& desc, bool circle);
  void createFixture(uint32_t index);
  /// Gives every collider still waiting for its shape one. Cheap when none waits.
  void buildPending();
  bool needsFixture(const ColliderSlot& slot) const {
    return slot.alive && slot.desc.enabled && !slot.fixture && slot.run < 0;
  }
  void destroyFixture(ColliderSlot& slot);
  void rebuildFixture(uint32_t index);
  /// Puts an existing engine shape at its slot's offset without making a new fixture.
  void moveFixture(uint32_t index);
  void countOneWay(const ColliderDesc& desc, int delta);
  /// Marks the colliders of `group` on the body grouped while there are two or more of them.
  void regroup(uint32_t bodyIndex, uint64_t group);
  void freeCollider(uint32_t index);
  /// The collider a fixture stands for at a world point (merged runs pick the member by the point).
  uint32_t resolve(const b2Fixture* fixture, b2Vec2 point) const;
  /// The collider slot holding p that was created first; -1 for none. With stopAtFirst the walk ends at
  /// the first shape holding p and the answer only tells whether there is one (0, not a slot).
  int probePoint(Vec2 p, uint32_t layerMask, bool includeTriggers, bool stopAtFirst) const;
  int layerOf(const b2Fixture* fixture) const;

  // Merging.
  void splitRun(int run);
  void splitRunsOf(uint32_t bodyIndex);
  void splitAll();
  int mergeRuns(std::vector<uint32_t>& candidates, int axis, std::vector<uint32_t>& leftovers);
  void fuse(const std::vector<uint32_t>& members, int axis);

  // Stepping.
  void beforeStep(float dt);
  void afterStep();
  /// Folds the contacts begun and ended since the last step into `live`; true when that changed it.
  bool updateLive();
  void collectTouches();
  /// Builds the fresh event of live[at]; false when its pair key changed.
  bool refresh(size_t at);
  /// Refreshes the pairs of the awake bodies, for a step in which no pair came or went and every entry
  /// has its key; false when a key changed.
  bool refreshAwakePairs();
  /// Lists and sorts this step's touches from `live` (each entry's key and fresh slot already set).
  void sortTouches(bool someDisabled);
  void listTouches(bool someDisabled);  ///< the touching and enabled entries of `live`, in its order
  /// Builds the event of a touching contact (phase left to the caller) and returns its pair key.
  uint64_t fill(b2Contact* contact, ContactEvent& event) const;
  /// True when this step touches exactly the pairs of the last one and the last one ended none.
  bool sameTouchesAsLastStep() const;
  void buildEvents();
  /// For events built in place over last step's: each continues itself when it was a persist.
  void continueInPlace(const std::vector<ContactEvent>& events);
  /// An event built in place whose pair turned trigger or solid: the layout changed, and that event
  /// continues nothing.
  void triggerFlipped(size_t at, bool& sameLayout, const std::vector<ContactEvent>& events);
  /// Either side of the event is one of a group of colliders.
  bool grouped(const ContactEvent& event) const;
  /// Makes each pair of groups one contact (see ColliderDesc::group): a begin while another pair of the
  /// same two touched the step before, or a second begin of the step, persists; an end while another
  /// pair still touches, or a second end of the step, is dropped.
  void joinGroups(std::vector<ContactEvent>& events, std::vector<ContactEvent>& ends);

  // Engine callbacks.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void BeginContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void EndContact(b2Contact* contact) override;
  bool oneWayAllows(const ColliderSlot& platform, bool platformIsA, b2Contact* contact) const;
};

}  // namespace tw
