#pragma once
// The run-and-jump rules the player and its mirror image, the boss, share: the horizontal speed model
// (walk and run ramps, release and skid decelerations, turnaround, separate rules in the air), the
// variable jump whose launch speed and gravities depend on the speed at take-off, the timed dash, the
// ground test, the scripted motions and the stomp bounce and death motion. One copy of the rules, so
// the two always move alike; each controller says only where they differ (whose input, which way its
// art faces, crouching and the dash's on-screen parts).
//
// Rules of use:
// - The object carries a dynamic RigidBody2D, a CircleCollider2D (switched off while falling), an
//   Animator and the children "Ground Check 1" and "Ground Check 2"; `findParts` finds them.
// - A controller samples its input into `faceDirectionX` and the button flags each frame, then calls
//   `senseMotion`; each physics step it calls `stepMotion`.
// - Speeds are world units per second; accelerations and decelerations are changes per physics step;
//   gravities are multipliers of the body's gravity scale found at creation.
// - Every scripted motion starts with `FreezeInput`, so a new one cancels the one before.

#include "platform/core/game.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "platform/present/audio_source.h"

namespace game {

class RunnerMovement : public tw::Component {
 public:
  /// The two ground probes.
  tw::Ref<tw::GameObject> m_GroundCheck1;
  tw::Ref<tw::GameObject> m_GroundCheck2;
  tw::Ref<tw::Animator> m_Animator;
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;
  /// Switched off while falling.
  tw::Ref<tw::CircleCollider2D> m_CircleCollider2D;

  /// Seconds of dash left.
  float waitUnDash = 0.0f;
  /// Dash input held this frame.
  bool dashButtonHeld = false;
  /// Set whenever the dash input is released; nothing clears it.
  bool dashButtonReleased = false;

  /// Layers that count as ground for the probes.
  tw::LayerMask GroundLayers;

  /// The input's horizontal direction, or the one a scripted motion imposes; its sign is the facing.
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
  bool isGrounded = false;
  bool isDashing = false;
  bool isJumping = false;
  bool isFalling = false;
  bool isChangingDirection = false;
  bool wasDashingBeforeJump = false;
  bool jumpButtonHeld = false;
  /// Jump input released since the last jump started.
  bool jumpButtonReleased = false;

  /// Velocity added by a stomp, units/s.
  tw::Vec2 stompBounceVelocity{0.0f, 15.0f};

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

  /// Plays the jump and stomp sounds.
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* jumpClip = nullptr;
  const tw::AudioClip* stompClip = nullptr;

  /// Resets the motion and stops the body; scripted motions end.
  virtual void FreezeInput();
  /// The same resets; scripted motions stay as they are.
  virtual void UnfreezeInput();
  void AutomaticWalk(float walkVelocityX);
  void AutomaticJump(float velocityX, float velocityY);
  void BeThrown(float velocityX, float velocityY);
  void StompBounce();
  /// Falls through everything on "Falling to Kill Plane", flung up at 20.
  void FreezeAndDie();

  bool GetIsDashing() const { return isDashing; }
  float GetWaitUnDash() const { return waitUnDash; }
  float GetFaceDirectionX() const { return faceDirectionX; }
  bool GetJumpButtonHeld() const { return jumpButtonHeld; }
  bool GetJumpButtonReleased() const { return jumpButtonReleased; }

 protected:
  static float IncreaseWithinBound(float val, float delta, float maxVal);
  static float DecreaseWithinBound(float val, float delta, float minVal);
  void SetJumpParams();
  void SetMidairParams();

  /// Finds the probes, the collider, the animator and the body; both release flags start true.
  void findParts();
  /// Reads Jump and Dash from the three sources, and Horizontal times `horizontalFactor`.
  void sampleRunInput(float horizontalFactor);
  /// Each frame after the input: falling, the ground test, a change of direction.
  void senseMotion();
  /// The whole physics step, in the rules' order.
  void stepMotion();

  // Where the two controllers differ.
  /// +1: the art faces right at scale 1 (the player); -1: it faces left (the boss).
  virtual float artFacing() const = 0;
  /// A crouch stops the motion on the ground.
  virtual bool crouching() const { return false; }
  /// The dash started, ended or counts down (the player shows it on screen).
  virtual void dashStarted() {}
  virtual void dashEnded() {}
  virtual void dashCounting() {}
  /// A scripted jump or throw was applied.
  virtual void scriptedMotionApplied() {}
  virtual void animate();
  /// The resets shared by freezing and unfreezing.
  virtual void resetMotion();

 private:
  void moveOnGround();
  void moveInAir();
  void jump();
  void countDownDash();
  void applyScriptedMotion();
  void face();
};

}  // namespace game
