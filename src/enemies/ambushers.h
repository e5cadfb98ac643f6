#pragma once
// Enemies that wait, motionless, until the player enters their detector zone: the dragonfly then
// dives at where the player was, the cat thwomp drops (and breaks destroyable blocks it falls on).
//
// Rules of use:
// - Each needs a rigid body and a child "Detector" holding the zone's trigger (no body of its own, so
//   its events reach the enemy); the dive or drop switches the detector off.
// - With `leftOneWay` the dragonfly dives only at a player to the right of its detector's centre.
// - The dragonfly is the one kind a bullet ("zidan") destroys, with the bullet.
// - Both go one way: a dive or a drop never ends in hanging again.

#include "enemies/enemy.h"
#include "platform/physics/physics2d.h"

namespace game {

class Dragonfly : public Enemy {
 public:
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;
  /// Strength of the dive.
  float force = 40.0f;
  /// Facing: +1 right, -1 left.
  float directionX = 1.0f;
  /// Own position minus the player's, at the moment of the dive.
  tw::Vec2 distance;
  /// Velocity set when the dive starts, units/s.
  tw::Vec2 velocity{0.0f, 5.0f};
  tw::Ref<tw::GameObject> detector;
  bool leftOneWay = false;

  static void describe(tw::TypeBuilder<Dragonfly>& t);

  void onStart() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;

 private:
  void dive(const tw::GameObject& player);
  void OrientSprite();
};

class CatThwomp : public Enemy {
 public:
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;
  tw::Ref<tw::GameObject> detector;

  static void describe(tw::TypeBuilder<CatThwomp>& t);

  void onStart() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;
};

}  // namespace game
