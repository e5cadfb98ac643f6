#pragma once
// The physics world of one scene: rigid bodies with box and circle colliders, 32 layers, one-way
// surfaces, contact events built after each fixed step, and point/ray queries.
//
// Rules of use:
// - The world deals in handles (BodyId, ColliderId) and free `user` tags; it knows nothing of scene
//   objects. Handles of destroyed things stay safe: setters ignore them, getters return defaults.
// - Every call may be made at any time outside step(). The world never calls back into caller code
//   during step(), so nothing can reach it while the engine is locked; calls that still arrive then
//   are refused (no-op, invalid handle) instead of tripping the engine's asserts.
// - step(dt) runs one fixed step, then builds events(): Begin, Persist (every step while touching)
//   and End, for solid contacts and triggers alike. Pairs are found by comparing the touching,
//   enabled collider pairs after this step with those after the previous one. Begin and Persist come
//   first in pair order (creation order of a, then of b), then the End events in pair order, so a body
//   crossing from one ground collider to the next is never seen without ground in between.
// - Removing a collider or body, disabling it, or changing its layer so the pair no longer collides
//   yields End events at the next step; they carry the handles and user tags only, never engine
//   memory.
// - Disabled colliders are taken out of the engine, so they weigh nothing, and nothing finds them.
// - mergeStaticColliders() fuses touching runs of `mergeable` static boxes (same layer, same material,
//   same extent across the run) into one shape, so bodies sliding along tile floors or walls meet no
//   seams. Events and queries still name the original collider whose span holds the middle of the
//   contact (the query point; for triggers the centre of the other shape); at a shared edge the
//   earlier one along the run. A body straddling two tiles therefore names one of them. Changing any member
//   of a run, or its body, first splits the whole run back into its original shapes.
// - A body rotated by angle keeps the angle on its shapes; mergeable boxes are only fused when their
//   body angle is 0. A static body all of whose boxes were fused leaves the engine until one of them
//   needs a shape of its own again; its handle, pose and getters stay as they were.
// - Moving bodies: setPosition teleports; movePosition on a kinematic body moves it over the next
//   step by velocity, which carries bodies resting on it by friction (do not mix the two on one
//   platform). On other bodies movePosition teleports.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

namespace tw {

class PhysicsWorld {
 public:
  PhysicsWorld(Vec2 gravity, const LayerMatrix& layers);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Replaces the layer matrix; existing pairs are checked again at the next step.
  void setLayerMatrix(const LayerMatrix& layers);
  const LayerMatrix& layerMatrix() const;
  void setGravity(Vec2 gravity);

  // --- Bodies --------------------------------------------------------------------------------------
  BodyId createBody(const BodyDesc& desc);
  /// Destroys the body and all its colliders; their contacts end at the next step.
  void destroyBody(BodyId body);
  bool exists(BodyId body) const;

  void setType(BodyId body, BodyType type);
  BodyType type(BodyId body) const;
  /// Teleports the body origin; wakes what touches it.
  void setPosition(BodyId body, Vec2 position);
  Vec2 position(BodyId body) const;
  /// Teleports the angle, in degrees.
  void setAngleDeg(BodyId body, float degrees);
  float angleDeg(BodyId body) const;
  void setVelocity(BodyId body, Vec2 velocity);
  Vec2 velocity(BodyId body) const;
  void setAngularVelocityDeg(BodyId body, float degreesPerSecond);
  float angularVelocityDeg(BodyId body) const;
  void setGravityScale(BodyId body, float scale);
  float gravityScale(BodyId body) const;
  /// 0 = from the shapes at density 1.
  void setMass(BodyId body, float mass);
  /// Current mass of a dynamic body (0 for static and kinematic ones).
  float mass(BodyId body) const;
  void setLinearDamping(BodyId body, float damping);
  void setEnabled(BodyId body, bool enabled);
  bool enabled(BodyId body) const;
  /// Freezing a coordinate keeps its current value.
  void setConstraints(BodyId body, bool freezeX, bool freezeY, bool freezeRotation);
  uint64_t user(BodyId body) const;
  /// Adds a force (world units * mass / s^2) at the centre of mass for the next step only; wakes the body.
  void addForce(BodyId body, Vec2 force);
  /// Adds an impulse (mass * world units / s) at the centre of mass at once; wakes the body.
  void addImpulse(BodyId body, Vec2 impulse);
  /// Kinematic: reaches `target` at the end of the next step, carrying riders. Others: teleport.
  void movePosition(BodyId body, Vec2 target);
  bool isAwake(BodyId body) const;
  /// The bodies that are not static and were awake after the last step, in no set order (valid until
  /// the next step): what a step may have moved.
  const std::vector<BodyId>& awakeBodies() const;
  void wake(BodyId body);

  // --- Colliders -----------------------------------------------------------------------------------
  ColliderId addBox(BodyId body, const ColliderDesc& desc);
  ColliderId addCircle(BodyId body, const ColliderDesc& desc);
  /// Removes the collider; its contacts end at the next step.
  void removeCollider(ColliderId collider);
  bool exists(ColliderId collider) const;
  BodyId bodyOf(ColliderId collider) const;
  /// The collider's description as currently set.
  const ColliderDesc* desc(ColliderId collider) const;

  void setEnabled(ColliderId collider, bool enabled);
  void setTrigger(ColliderId collider, bool trigger);
  /// Moves the shape on its body. The engine shape is moved where it stands, so the pairs it is in go
  /// on touching (no end and new begin) and the solver keeps what it knew of them.
  void setOffset(ColliderId collider, Vec2 offset);
  void setSize(ColliderId collider, Vec2 size);
  void setRadius(ColliderId collider, float radius);
  /// Takes effect from the next step, for new and existing pairs.
  void setLayer(ColliderId collider, int layer);
  void setFriction(ColliderId collider, float friction);
  void setBounciness(ColliderId collider, float bounciness);
  void setOneWay(ColliderId collider, const OneWaySurface& surface);

  /// Fuses runs of mergeable static boxes (see the rules at the top). Call after a scene is built;
  /// calling again re-plans all runs. Returns the number of shapes the runs were fused into.
  int mergeStaticColliders();

  // --- Stepping and events -------------------------------------------------------------------------
  /// One fixed step of dt seconds, then the events of that step.
  void step(float dt);
  /// The contact events of the last step (valid until the next step).
  const std::vector<ContactEvent>& events() const;
  /// Changes whenever events() may differ from the last step's in its pairs, their order, phases or
  /// triggers; while it stays, only points and normals can have moved.
  uint64_t eventsLayout() const;
  /// For a step whose layout changed: per event of events(), the index in the last step's events of
  /// the same pair's event when both are persists of the same kind (pair, phase and trigger alike),
  /// and -1 for every other event. The indexes count up with the events.
  const std::vector<int32_t>& continuedEvents() const;

  // --- Queries (enabled colliders on enabled bodies only) ------------------------------------------
  /// A collider on a layer in layerMask that contains p: the one created first when several do.
  std::optional<ColliderId> overlapPoint(Vec2 p, uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = true) const;
  /// Whether any collider on a layer in layerMask contains p (the walk stops at the first).
  bool overlapsPoint(Vec2 p, uint32_t layerMask = kAllLayers, bool includeTriggers = true) const;
  /// The nearest collider on a layer in layerMask along the ray. A ray starting inside a collider does
  /// not hit that collider. A zero direction or a distance <= 0 hits nothing.
  std::optional<RayHit> raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask = kAllLayers,
                                bool includeTriggers = true) const;

  /// Counts, for tests and the debug overlay.
  int bodyCount() const;
  int colliderCount() const;
  /// Bodies the engine walks each step: the bodies of fused boxes left without a shape of their own are
  /// kept out of it (and come back when their run splits); the one body carrying the runs counts.
  int steppedBodyCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
