#pragma once
// The shared walker: wakes when the player comes near, walks at a constant speed, turns back at the
// sides of platforms, can face where it walks, can be made to jump or be thrown, and comes back to its
// normal speed on the first grounded step after that. Enemies and walking items both carry it.
//
// Rules of use:
// - Needs a RigidBody2D and a BoxCollider2D on its own object, and an object tagged "Player" in the
//   scene; a scene without a player leaves the walker dormant unless the scene starts it walking.
// - Creates its two ground probes ("Ground Check 1", "Ground Check 2") as children when it is created.
// - Art faces left at scale 1: facing right mirrors the object's local scale.
// - Only contacts with "Platform" objects (and "Goal/Bottom") turn or lift it; enemies, the player and
//   items never do.

#include "platform/core/game.h"
#include "platform/physics/physics2d.h"

namespace game {

class ObjectMovement : public tw::Component {
 public:
  // Found at creation.
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;
  tw::Ref<tw::BoxCollider2D> m_BoxCollider2D;
  tw::Ref<tw::GameObject> player;

  /// The horizontal scale follows directionX.
  bool canFlip = false;
  /// The physics step drives the horizontal velocity.
  bool canMove = false;
  /// canMove switches on by itself once the player is near.
  bool canMoveAutomatic = true;
  /// Activation distance, horizontal only, units.
  float minDistanceToMove = 14.0f;
  /// -1 walks left, +1 right, 0 stands.
  float directionX = -1.0f;
  /// x: walking speed; y: vertical speed given on every landing (a hop when above 0), units/s.
  tw::Vec2 normalSpeed{3.0f, 0.0f};
  /// Velocity given at creation, units/s.
  tw::Vec2 initialSpeed;

  float currentSpeedX = 0.0f;
  float currentSpeedY = 0.0f;
  float automaticJumpSpeedX = 0.0f;
  float automaticJumpSpeedY = 0.0f;
  float beThrownSpeedX = 0.0f;
  float beThrownSpeedY = 0.0f;
  /// A jump or throw is applied at the next physics step.
  bool isAutomaticJump = false;
  bool isBeThrown = false;
  /// Normal speed comes back at the next grounded physics step.
  bool resetSpeed = false;
  tw::Ref<tw::GameObject> m_GroundCheck1;
  tw::Ref<tw::GameObject> m_GroundCheck2;

  /// Result of the latest ground probe.
  bool isGrounded = false;
  /// Layers that count as ground; "Ground", "Moving Platform" and "Non-Player Detector" are added.
  tw::LayerMask GroundLayers;

  static void describe(tw::TypeBuilder<ObjectMovement>& t);

  void SetDirectionX(float value) { directionX = value; }
  /// Takes effect only before the walker's creation moment.
  void SetInitialSpeed(tw::Vec2 value) { initialSpeed = value; }
  void ResetSpeed();
  void SetCurrentSpeed(float velocityX, float velocityY);
  /// Stops at once; the next step jumps the way the walker walks, whatever the sign of velocityX.
  void AutomaticJump(float velocityX, float velocityY);
  /// Stops at once; the next step throws it, turning it the way velocityX points (unless 0).
  void BeThrown(float velocityX, float velocityY);

  void onCreate() override;
  void onFrame() override;
  void onStep() override;
  void onContactBegin(const tw::Contact& contact) override;

 private:
  void OrientSprite();
  void createGroundChecks();
  void wakeNearPlayer();
  void testGround();
};

}  // namespace game
