#pragma once
// The player's controller: turns merged input into the character's motion under the run-and-jump rules it
// shares with the boss (RunnerMovement: speeds, skid, air control, the variable jump, the dash), plus
// what is the player's alone: crouching, the dash's on-screen button and countdown, the flag-pole
// climb, and input frozen by the scripted motions that goals, pipes, traps and enemies impose.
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
#include "platform/present/ui.h"
#include "player/runner_movement.h"

namespace game {

class WorldManager;

class PlayerMovement : public RunnerMovement {
 public:
  // Found at creation.
  /// The level orchestrator; only its pause flag is read.
  tw::Ref<WorldManager> t_WorldManager;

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

  bool isCrouching = false;
  bool isClimbingFlagPole = false;
  /// Slide velocity on the pole, units/s.
  tw::Vec2 climbFlagPoleVelocity{0.0f, -5.0f};

  /// Automatic walk speeds handed back to AutomaticWalk by side pipes, the castle walk, the end-of-castle
  /// figure and the gliding-platform trap (negative: walks left), units/s.
  float pipeWalkSpeedX = 1.05f;
  float castleWalkSpeedX = 5.86f;
  float saybonWalkSpeedX = 2.05f;
  float glidWalkSpeedX = -10.05f;

  /// Input is not sampled.
  bool inputFreezed = false;

  static void describe(tw::TypeBuilder<PlayerMovement>& t);

  void FreezeInput() override;
  void UnfreezeInput() override;
  void AutomaticCrouch();
  void ClimbFlagPole();
  void JumpOffPole();

  bool GetIsCrouching() const { return isCrouching; }

  void onCreate() override;
  void onFrame() override;
  void onStep() override { stepMotion(); }

 protected:
  float artFacing() const override { return 1.0f; }
  bool crouching() const override { return isCrouching; }
  void dashStarted() override;
  void dashEnded() override;
  void dashCounting() override;
  /// Input resumes without undoing the jump or throw just applied.
  void scriptedMotionApplied() override { inputFreezed = false; }
  void animate() override;
  void resetMotion() override;

 private:
  void sampleInput();
  void slideDownPole();
  void showDashSeconds();
};

}  // namespace game
