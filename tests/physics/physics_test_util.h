#pragma once
// Small scene builders shared by the physics tests.

#include <optional>
#include <vector>

#include "platform/physics/physics_world.h"

namespace tw::physics_test {

constexpr float kStep = 0.02f;

inline BodyId makeBody(PhysicsWorld& w, BodyType type, Vec2 at, uint64_t user = 0) {
  BodyDesc d;
  d.type = type;
  d.position = at;
  d.freezeRotation = true;
  d.user = user;
  return w.createBody(d);
}

inline ColliderId makeBox(PhysicsWorld& w, BodyType type, Vec2 at, Vec2 size, int layer = 0,
                          uint64_t user = 0) {
  ColliderDesc c;
  c.size = size;
  c.layer = layer;
  c.user = user;
  return w.addBox(makeBody(w, type, at, user), c);
}

inline ColliderId makeCircle(PhysicsWorld& w, BodyType type, Vec2 at, float radius) {
  ColliderDesc c;
  c.radius = radius;
  return w.addCircle(makeBody(w, type, at), c);
}

/// The event of the last step between x and y, if any.
inline std::optional<ContactEvent> eventBetween(const PhysicsWorld& w, ColliderId x, ColliderId y) {
  for (const ContactEvent& e : w.events())
    if ((e.a == x && e.b == y) || (e.a == y && e.b == x)) return e;
  return std::nullopt;
}

/// The normal of an event as the collider `me` receives it.
inline Vec2 normalFor(const ContactEvent& e, ColliderId me) {
  return e.a == me ? e.normalForA : e.normalForB;
}

/// Steps until x and y begin touching; false after maxSteps.
inline bool stepUntilBegin(PhysicsWorld& w, ColliderId x, ColliderId y, int maxSteps = 300) {
  for (int i = 0; i < maxSteps; ++i) {
    w.step(kStep);
    auto e = eventBetween(w, x, y);
    if (e && e->phase == ContactPhase::Begin) return true;
  }
  return false;
}

inline bool isAxis(Vec2 n) {
  return n == Vec2(0, 1) || n == Vec2(0, -1) || n == Vec2(1, 0) || n == Vec2(-1, 0);
}

}  // namespace tw::physics_test
