/*
 * Sets the launch velocity once, then derives the rotation from the body's current velocity.
 */
#include "enemies/eruption_movement.h"

#include <cmath>

#include "platform/core/game.h"

namespace game {
namespace {

constexpr float kRadToDeg = 57.29578f;
/// The art points up at rotation 0.
constexpr float kArtUpDeg = 90.0f;

}  // namespace

void EruptionMovement::describe(tw::TypeBuilder<EruptionMovement>& t) {
  t.state("m_Rigidbody2D", &EruptionMovement::m_Rigidbody2D);
  t.field("initialSpeed", &EruptionMovement::initialSpeed);
}

void EruptionMovement::onStart() {
  m_Rigidbody2D = getComponent<tw::RigidBody2D>();
  m_Rigidbody2D->setVelocity(initialSpeed);
}

void EruptionMovement::onFrame() {
  const tw::Vec2 v = m_Rigidbody2D->velocity();
  // Flying straight up, (0, 5) gives 90 - 90 = 0 degrees; (5, 0) gives 0 - 90 = -90, as does zero
  // velocity.
  gameObject().setRotation(std::atan2(v.y, v.x) * kRadToDeg - kArtUpDeg);
}

}  // namespace game
