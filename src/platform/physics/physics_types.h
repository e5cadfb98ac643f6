#pragma once
// Plain value types of the physics world: handles, descriptions, contact events and query results.
// Nothing here depends on the physics engine underneath, so game code may include it.

#include <cstdint>

#include "platform/core/contact_phase.h"
#include "platform/core/math.h"

namespace tw {

/// Handle of a rigid body. Stays safe to pass after the body is destroyed: calls on a stale handle do
/// nothing and getters return defaults.
struct BodyId {
  uint32_t index = 0;       ///< slot in the world's body table
  uint32_t generation = 0;  ///< 0 = no body; bumped every time the slot is reused
  constexpr bool valid() const { return generation != 0; }
  friend constexpr bool operator==(BodyId, BodyId) = default;
};

/// Handle of a collider (one shape on a body). Stale handles are safe, as for BodyId.
struct ColliderId {
  uint32_t index = 0;       ///< slot in the world's collider table
  uint32_t generation = 0;  ///< 0 = no collider; bumped every time the slot is reused
  constexpr bool valid() const { return generation != 0; }
  friend constexpr bool operator==(ColliderId, ColliderId) = default;
};

/// Which of the 32 layers collide with which. Symmetric by construction. Default: all collide.
struct LayerMatrix {
  static constexpr int kLayers = 32;
  /// Bit b of rows[a] set = layers a and b collide.
  uint32_t rows[kLayers];

  LayerMatrix() {
    for (uint32_t& row : rows) row = 0xFFFFFFFFu;
  }
  /// True when layers a and b (0..31) collide; false for layers out of range.
  bool collides(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (rows[a] >> b) & 1u;
  }
  /// Sets whether a and b collide, both ways. Out-of-range layers are ignored.
  void set(int a, int b, bool collide) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
    setBit(rows[a], b, collide);
    setBit(rows[b], a, collide);
  }

 private:
  static void setBit(uint32_t& row, int bit, bool on) {
    if (on)
      row |= 1u << bit;
    else
      row &= ~(1u << bit);
  }
};

/// A layer mask with every layer set.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

/// Describes a rigid body for PhysicsWorld::createBody.
struct BodyDesc {
  /// Static never moves by itself, Kinematic moves by its velocity only, Dynamic answers forces.
  BodyType type = BodyType::Static;
  /// World position of the body origin, in world units.
  Vec2 position;
  /// Rotation about z, in degrees, counter-clockwise.
  float angleDeg = 0.0f;
  /// Initial linear velocity, in world units per second.
  Vec2 velocity;
  /// Multiplies the world gravity for this body; 0 = floats.
  float gravityScale = 1.0f;
  /// Mass in mass units; 0 = computed from the shapes at density 1 (triggers weigh nothing).
  float mass = 0.0f;
  /// Linear damping, per second; 0 = none.
  float linearDamping = 0.0f;
  /// Keeps the x position fixed: the body is snapped back after each step.
  bool freezeX = false;
  /// Keeps the y position fixed: the body is snapped back after each step.
  bool freezeY = false;
  /// Keeps the angle fixed.
  bool freezeRotation = false;
  /// A disabled body takes part in nothing: no contacts, no queries, no motion.
  bool enabled = true;
  /// Free tag for the caller, returned in events; usually names the scene object.
  uint64_t user = 0;
};

/// A one-way surface: solid only for bodies coming from inside the arc.
struct OneWaySurface {
  /// Off = an ordinary solid collider.
  bool enabled = false;
  /// Direction the solid side faces, in degrees counter-clockwise from up (0 = faces up).
  float rotationalOffsetDeg = 0.0f;
  /// Width of the solid arc around that direction, in degrees (180 = the whole upper half).
  float surfaceArcDeg = 180.0f;
};

/// Describes a box or circle collider for PhysicsWorld::addBox / addCircle.
struct ColliderDesc {
  /// Centre of the shape relative to the body origin, in body space, world units.
  Vec2 offset;
  /// Full width and height of a box, world units (ignored by circles). Clamped to at least 0.01.
  Vec2 size{1.0f, 1.0f};
  /// Radius of a circle, world units (ignored by boxes). Clamped to at least 0.005.
  float radius = 0.5f;
  /// A trigger senses overlaps but pushes nothing.
  bool trigger = false;
  /// A disabled collider takes part in nothing; its contacts end at the next step.
  bool enabled = true;
  /// Layer number 0..31, checked against the LayerMatrix and query masks.
  int layer = 0;
  /// Coulomb friction, usually 0..1.
  float friction = 0.4f;
  /// Restitution ("bounciness"), 0 = no bounce, 1 = elastic.
  float bounciness = 0.0f;
  /// One-way surface settings.
  OneWaySurface oneWay;
  /// The caller promises this static box will not change, so mergeStaticColliders may fuse it with its
  /// neighbours. Changing it anyway is safe: its run is split back into separate shapes first.
  bool mergeable = false;
  /// Free tag for the caller, returned in events and queries.
  uint64_t user = 0;
  /// Colliders of one group on one body (an object's, say) meet another collider or group as one
  /// contact: a pair of them begins only when nothing of the two touched the step before, and ends only
  /// when no other pair of them touches; the pairs in between persist. 0 = a group of its own.
  uint64_t group = 0;
};

/// One contact event of the last step, between colliders a and b.
struct ContactEvent {
  /// Begin on the first step touching, Persist every later step touching, End on the first step apart.
  ContactPhase phase = ContactPhase::Begin;
  /// Either collider is a trigger.
  bool isTrigger = false;
  /// The collider created first of the pair.
  ColliderId a;
  /// The collider created later.
  ColliderId b;
  BodyId bodyA;        ///< body carrying a
  BodyId bodyB;        ///< body carrying b
  uint64_t userA = 0;  ///< user tag of a (kept even when a was removed)
  uint64_t userB = 0;  ///< user tag of b (kept even when b was removed)
  Vec2 normalForA;  ///< unit normal of the first contact point, from b towards a; (0,0) for triggers and End
  Vec2 normalForB;  ///< the same normal as seen by b: from a towards b
  Vec2 point;       ///< world position of the first contact point; (0,0) for triggers and End
};

/// The first hit of a ray.
struct RayHit {
  ColliderId collider;  ///< collider hit
  BodyId body;          ///< its body
  uint64_t user = 0;    ///< the collider's user tag
  Vec2 point;           ///< world point of the hit
  Vec2 normal;          ///< surface normal at the hit, pointing out of the collider
  float fraction = 0;   ///< hit distance / ray distance, 0..1
  float distance = 0;   ///< hit distance in world units
};

}  // namespace tw
