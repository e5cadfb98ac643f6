#pragma once
// An erupted object: launched at its initial speed when it starts, and turned every frame so that its
// upward axis points along its flight.

#include "platform/core/game.h"
#include "platform/physics/physics2d.h"

namespace game {

class EruptionMovement : public tw::Component {
 public:
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;
  /// The launch velocity, units/s.
  tw::Vec2 initialSpeed;

  static void describe(tw::TypeBuilder<EruptionMovement>& t);

  /// Takes effect only before the object starts.
  void SetInitialSpeed(tw::Vec2 value) { initialSpeed = value; }

  void onStart() override;
  void onFrame() override;
};

}  // namespace game
