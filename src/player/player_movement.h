#pragma once
// The player's controller: turns merged input into the character's motion under the game's own speed
// model (walk and run ramps, release and skid decelerations, turnaround, air control), a variable
// jump whose launch speed and gravities depend on the speed at take-off, crouching, a timed dash with
// an on-screen countdown, and the scripted motions that goals, pipes, traps and enemies impose.
//
// Rules of use:
// - Lives on the player object ("Neko") with a dynamic RigidBody2D, a CircleCollider2D (switched off
//   while falling), an Animator and the children "Ground Check 1" and "Ground Check 2".
// - Input is sampled each frame; motion is written to the body's velocity and gravity scale each
//   physics step. Only the flag-pole slide moves the (then kinematic) body by position.
// - Speeds are world units per second; accelerations and decelerations are changes per physics step;
//   gravities are multipliers of the body's gravity scale found at creation.
// - Every scripted motion starts by freezing input, so a new one cancels the one before.

#include <cstdint>

#include "platform/core/game.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "platform/present/audio_source.h"
#include "platform/present/ui.h"

namespace game {

class WorldManager;

class PlayerMovement : public tw::Component {
 public:
  // Found at creation.
  /// The level orchestrator; only its pause flag is read.
  tw::Ref<WorldManager> t_WorldManager;
  /// The two ground probes.
  tw::Ref<tw::GameObject> m_GroundCheck1;
  tw::Ref<tw::GameObject> m_GroundCheck2;
  tw::Ref<tw::Animator> m_Animator;
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;
  /// Switched off while falling.
  tw::Ref<tw::CircleCollider2D> m_CircleCollider2D;

  // Scene data.
  /// The on-screen crouch button; pipes show and hide it through its scale.
  tw::Ref<tw::GameObject> crouchButton;
  /// The dash countdown panel; its child "Text" shows the seconds left.
  tw::Ref<tw::GameObject> dashPanel;
  /// The on-screen dash button; its image shows the dash state.
  tw::Ref<tw::Button> dashButton;
  /// The dash button's image while dashing, and after.
  const tw::Sprite* dashImage = nullptr;
  const tw::Sprite* unDashImage = nullptr;

  /// Seconds of dash left.
  float waitUnDash = 0.0f;
  /// Dash input held this frame.
  bool dashButtonHeld = false;
  /// Set whenever the dash input is released; nothing clears it.
  bool dashButtonReleased = false;

  /// Layers that count as ground for the probes.
  tw::LayerMask GroundLayers;

  /// Merged horizontal input, or the direction a scripted motion imposes; its sign is the facing.
  float faceDirectionX = 0.0f;
  /// Factor turning currentSpeedX into the horizontal velocity.
  float moveDirectionX = 0.0f;
  /// The body's gravity scale outside jumps.
  float normalGravity = 0.0f;
  /// Horizontal speed magnitude, never negative, units/s.
  float currentSpeedX = 0.0f;
  /// currentSpeedX when the last jump started, units/s.
  float speedXBeforeJump = 0.0f;

  /// Speed given at once when input starts from standstill, units/s.
  float minWalkSpeedX = 0.28f;
  /// Gain per step up to maxWalkSpeedX on the ground.
  float walkAccelerationX = 0.14f;
  /// Gain per step from maxWalkSpeedX up to maxRunSpeedX while dashing on the ground.
  float runAccelerationX = 0.21f;
  /// Loss per step without horizontal input.
  float releaseDecelerationX = 0.25f;
  /// Loss per step while skidding against the input on the ground.
  float skidDecelerationX = 0.5f;
  /// A reversal on the ground skids above this speed and turns at once at or below it, units/s.
  float skidTurnaroundSpeedX = 3.5f;
  /// Walking and dashing speed caps, units/s.
  float maxWalkSpeedX = 5.86f;
  float maxRunSpeedX = 9.61f;

  /// Launch speed (units/s) and gravity multipliers of the current jump, chosen at take-off.
  float jumpSpeedY = 0.0f;
  float jumpUpGravity = 0.0f;
  float jumpDownGravity = 0.0f;
  /// Air gain and air reversal loss per step, chosen at every airborne step.
  float midairAccelerationX = 0.0f;
  float midairDecelerationX = 0.0f;

  bool isDying = false;
  bool isCrouching = false;
  bool isGrounded = false;
  bool isDashing = false;
  bool isJumping = false;
  bool isFalling = false;
  bool isChangingDirection = false;
  bool wasDashingBeforeJump = false;
  bool jumpButtonHeld = false;
  /// Jump input released since the last jump started.
  bool jumpButtonReleased = false;
  bool isClimbingFlagPole = false;

  /// Slide velocity on the pole, units/s.
  tw::Vec2 climbFlagPoleVelocity{0.0f, -5.0f};
  /// Velocity added by a stomp, units/s.
  tw::Vec2 stompBounceVelocity{0.0f, 15.0f};

  /// Automatic walk speeds handed back to AutomaticWalk by side pipes, the castle walk, the end-of-castle
  /// figure and the gliding-platform trap (negative: walks left), units/s.
  float pipeWalkSpeedX = 1.05f;
  float castleWalkSpeedX = 5.86f;
  float saybonWalkSpeedX = 2.05f;
  float glidWalkSpeedX = -10.05f;

  /// Speeds of the automatic walk, a pending automatic jump and a pending throw, units/s.
  float automaticWalkSpeedX = 0.0f;
  float automaticJumpSpeedX = 0.0f;
  float automaticJumpSpeedY = 0.0f;
  float beThrownSpeedX = 0.0f;
  float beThrownSpeedY = 0.0f;
  /// Gravity scales during the automatic motions and the throw.
  float automaticGravity = 0.0f;
  float beThrownGravity = 0.0f;
  bool isAutomaticWalk = false;
  bool isAutomaticJump = false;
  bool isBeThrown = false;
  /// Input is not sampled.
  bool inputFreezed = false;

  /// Plays the jump and stomp sounds.
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* jumpClip = nullptr;
  const tw::AudioClip* stompClip = nullptr;

  static void describe(tw::TypeBuilder<PlayerMovement>& t);

  void FreezeInput();
  void UnfreezeInput();
  void AutomaticWalk(float walkVelocityX);
  void AutomaticJump(float velocityX, float velocityY);
  void AutomaticCrouch();
  void BeThrown(float velocityX, float velocityY);
  void StompBounce();
  void FreezeAndDie();
  void ClimbFlagPole();
  void JumpOffPole();

  bool GetIsCrouching() const { return isCrouching; }
  bool GetIsDashing() const { return isDashing; }
  float GetWaitUnDash() const { return waitUnDash; }
  float GetFaceDirectionX() const { return faceDirectionX; }
  bool GetJumpButtonHeld() const { return jumpButtonHeld; }
  bool GetJumpButtonReleased() const { return jumpButtonReleased; }

  void onCreate() override;
  void onFrame() override;
  void onStep() override;

 private:
  static float IncreaseWithinBound(float val, float delta, float maxVal);
  static float DecreaseWithinBound(float val, float delta, float minVal);
  void SetJumpParams();
  void SetMidairParams();

  // Per frame.
  void sampleInput();
  void testGround();
  void slideDownPole();
  // Per step.
  void moveOnGround();
  void moveInAir();
  void jump();
  void countDownDash();
  void applyScriptedMotion();
  void face();
  void animate();
  /// The resets shared by freezing and unfreezing.
  void resetMotion();
  /// A scripted jump or throw was applied: input resumes without undoing it.
  void resumeAfterScriptedMotion();
  void showDashSeconds();
};

}  // namespace game
