#pragma once
// Rigid bodies, colliders and one-way surfaces as scene components, and the physics queries.
//
// A body's object and its colliders (on the same object or on children without a body of their own)
// form one physics body. Code may write the object's transform at any time: the body follows before
// the next step. After each step the body's pose is written back to the transform.
// Contacts are dispatched after the step to every component of both objects (see Component).

#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/component_type.h"
#include "platform/physics/physics_types.h"

namespace tw {

template <>
struct FieldCodec<BodyType> {
  /// "Dynamic", "Kinematic" or "Static".
  static void load(BodyType& v, const Json& j, LoadContext&);
  static void save(BodyType v, SaveContext&, Json& out);
  static bool copy(BodyType& to, const BodyType& from) {
    to = from;
    return true;
  }
};

class GameRuntime;
class Physics2D;

class RigidBody2D : public Component {
 public:
  /// How the body moves: pushed by forces (Dynamic), by code only (Kinematic), or not at all (Static).
  BodyType bodyType = BodyType::Dynamic;
  /// Multiplies the project's gravity for this body.
  float gravityScale = 1.0f;
  /// Mass in kilograms; 0 derives it from the colliders' areas.
  float mass = 1.0f;
  /// Linear damping, 1/s.
  float linearDrag = 0.0f;
  /// Constraints: a frozen axis keeps its value whatever pushes the body.
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezeRotation = true;
  /// False takes the body out of the simulation (no contacts, no motion).
  bool simulated = true;
  /// Initial velocity, units per second.
  Vec2 initialVelocity;

  static void describe(TypeBuilder<RigidBody2D>& t);

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float getGravityScale() const { return gravityScale; }
  void setGravityScale(float scale);
  BodyType getBodyType() const { return bodyType; }
  void setBodyType(BodyType type);
  void setSimulated(bool on);
  /// A continuous force applied during the next step, newtons.
  void addForce(Vec2 force);
  /// An instant change of momentum, newton-seconds.
  void addImpulse(Vec2 impulse);
  /// Moves the body (and its object) to a world position before the next step.
  void movePosition(Vec2 position);
  void setConstraints(bool freezeX, bool freezeY, bool freezeRot);
  Vec2 position() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  /// The world's body, once the physics system holds it.
  BodyId handle;
};

class Collider : public Component {
 public:
  /// Centre offset from the object's position, world units before scale.
  Vec2 offset;
  /// A trigger reports overlaps but does not push.
  bool isTrigger = false;
  float friction = 0.0f;
  float bounciness = 0.0f;
  /// Callers promise the collider never changes or moves: the loader may merge it with touching
  /// neighbours so bodies slide over tile seams without catching.
  bool mergeable = false;

  void setTrigger(bool trigger);
  void setOffset(Vec2 o);
  /// The body this collider belongs to (its own object or the nearest ancestor with a body).
  RigidBody2D* attachedBody() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  /// The world's collider, once the physics system holds it.
  ColliderId handle;
  /// The physics system's tag for it once the system holds it (0 before): its entry there, found
  /// without a look-up.
  uint64_t systemTag = 0;

  /// The world holds it as a circle (else as a box).
  virtual bool round() const = 0;
  /// Sets its extent in `desc` at the object's scale (absolute): a box's size or a circle's radius.
  virtual void scaleShape(Vec2 scale, ColliderDesc& desc) const = 0;

 protected:
  template <class T>
  static void describeCollider(TypeBuilder<T>& t) {
    t.field("offset", &Collider::offset);
    t.field("isTrigger", &Collider::isTrigger);
    t.field("friction", &Collider::friction);
    t.field("bounciness", &Collider::bounciness);
    t.field("mergeable", &Collider::mergeable);
  }
  void shapeChanged();
};

class BoxCollider2D : public Collider {
 public:
  /// Width and height, world units before scale.
  Vec2 size{1.0f, 1.0f};
  static void describe(TypeBuilder<BoxCollider2D>& t);
  void setSize(Vec2 s);
  bool round() const override { return false; }
  void scaleShape(Vec2 scale, ColliderDesc& desc) const override {
    desc.size = {size.x * scale.x, size.y * scale.y};
  }
};

class CircleCollider2D : public Collider {
 public:
  /// Radius, world units before scale.
  float radius = 0.5f;
  static void describe(TypeBuilder<CircleCollider2D>& t);
  void setRadius(float r);
  bool round() const override { return true; }
  // A circle stays round: the larger of the two scales sizes it.
  void scaleShape(Vec2 scale, ColliderDesc& desc) const override {
    desc.radius = radius * std::max(scale.x, scale.y);
  }
};

/// Makes the colliders of its object one-way: solid only from the arc around `rotationalOffset`.
class PlatformEffector2D : public Component {
 public:
  bool useOneWay = true;
  /// Direction of the solid side in degrees; 0 = the surface faces up.
  float rotationalOffset = 0.0f;
  /// Width of the solid arc in degrees.
  float surfaceArc = 180.0f;
  static void describe(TypeBuilder<PlatformEffector2D>& t);
  void onEnable() override;
  void onDisable() override;
  void apply();
};

/// The first hit of a ray.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0.0f;
  explicit operator bool() const { return collider != nullptr; }
};

/// A collider (trigger or not) on a layer of `mask` that contains the point, or null.
Collider* overlapPoint(GameRuntime& runtime, Vec2 point, LayerMask mask);
/// Whether any collider (trigger or not) on a layer of `mask` contains the point: the ground probes'
/// question, answered without looking for the first created.
bool overlapsPoint(GameRuntime& runtime, Vec2 point, LayerMask mask);
/// The first collider on a layer of `mask` along the ray; a zero-length ray hits nothing.
RaycastHit raycast(GameRuntime& runtime, Vec2 origin, Vec2 direction, float distance, LayerMask mask);
/// Every layer but "Ignore Raycast" (the usual default for rays).
LayerMask defaultRaycastLayers(const GameRuntime& runtime);
/// A mask from layer names; undefined names select nothing.
LayerMask layerMask(const GameRuntime& runtime, std::initializer_list<const char*> names);

}  // namespace tw
