/*
 * Adds the player's own behaviour to the shared runner rules. Each frame onFrame samples input
 * unless it is frozen, refreshes the ground and falling state, and slides the body if it is on the
 * flag pole; the physics step then runs the inherited stepMotion on those values. That step calls
 * back into the overrides here for the dash button, the countdown panel and the crouch animation.
 * The inherited scripted motions reach the FreezeInput override, so starting one also stops input
 * sampling through inputFreezed.
 */
#include "player/player_movement.h"

#include <string>

#include "common/vocabulary.h"
#include "flow/world_manager.h"
#include "platform/core/game.h"
#include "player/merged_input.h"

namespace game {
namespace {

constexpr float kPoleGrabRise = 0.25f;
constexpr float kPoleJumpOffShift = 0.8f;

}  // namespace

void PlayerMovement::describe(tw::TypeBuilder<PlayerMovement>& t) {
  t.state("t_WorldManager", &PlayerMovement::t_WorldManager);
  t.state("m_GroundCheck1", &PlayerMovement::m_GroundCheck1);
  t.state("m_GroundCheck2", &PlayerMovement::m_GroundCheck2);
  t.field("crouchButton", &PlayerMovement::crouchButton);
  t.field("dashPanel", &PlayerMovement::dashPanel);
  t.field("dashButton", &PlayerMovement::dashButton);
  t.field("dashImage", &PlayerMovement::dashImage);
  t.field("unDashImage", &PlayerMovement::unDashImage);
  t.state("waitUnDash", &PlayerMovement::waitUnDash);
  t.state("dashButtonHeld", &PlayerMovement::dashButtonHeld);
  t.state("dashButtonReleased", &PlayerMovement::dashButtonReleased);
  t.field("GroundLayers", &PlayerMovement::GroundLayers);
  t.state("faceDirectionX", &PlayerMovement::faceDirectionX);
  t.state("moveDirectionX", &PlayerMovement::moveDirectionX);
  t.state("normalGravity", &PlayerMovement::normalGravity);
  t.state("currentSpeedX", &PlayerMovement::currentSpeedX);
  t.state("speedXBeforeJump", &PlayerMovement::speedXBeforeJump);
  t.state("minWalkSpeedX", &PlayerMovement::minWalkSpeedX);
  t.state("walkAccelerationX", &PlayerMovement::walkAccelerationX);
  t.state("runAccelerationX", &PlayerMovement::runAccelerationX);
  t.state("releaseDecelerationX", &PlayerMovement::releaseDecelerationX);
  t.state("skidDecelerationX", &PlayerMovement::skidDecelerationX);
  t.state("skidTurnaroundSpeedX", &PlayerMovement::skidTurnaroundSpeedX);
  t.state("maxWalkSpeedX", &PlayerMovement::maxWalkSpeedX);
  t.state("maxRunSpeedX", &PlayerMovement::maxRunSpeedX);
  t.state("jumpSpeedY", &PlayerMovement::jumpSpeedY);
  t.state("jumpUpGravity", &PlayerMovement::jumpUpGravity);
  t.state("jumpDownGravity", &PlayerMovement::jumpDownGravity);
  t.state("midairAccelerationX", &PlayerMovement::midairAccelerationX);
  t.state("midairDecelerationX", &PlayerMovement::midairDecelerationX);
  t.state("isDying", &PlayerMovement::isDying);
  t.state("isCrouching", &PlayerMovement::isCrouching);
  t.state("isGrounded", &PlayerMovement::isGrounded);
  t.state("isDashing", &PlayerMovement::isDashing);
  t.state("isJumping", &PlayerMovement::isJumping);
  t.state("isFalling", &PlayerMovement::isFalling);
  t.state("isChangingDirection", &PlayerMovement::isChangingDirection);
  t.state("wasDashingBeforeJump", &PlayerMovement::wasDashingBeforeJump);
  t.state("jumpButtonHeld", &PlayerMovement::jumpButtonHeld);
  t.state("jumpButtonReleased", &PlayerMovement::jumpButtonReleased);
  t.state("isClimbingFlagPole", &PlayerMovement::isClimbingFlagPole);
  t.state("climbFlagPoleVelocity", &PlayerMovement::climbFlagPoleVelocity);
  t.state("stompBounceVelocity", &PlayerMovement::stompBounceVelocity);
  t.field("pipeWalkSpeedX", &PlayerMovement::pipeWalkSpeedX);
  t.field("castleWalkSpeedX", &PlayerMovement::castleWalkSpeedX);
  t.field("saybonWalkSpeedX", &PlayerMovement::saybonWalkSpeedX);
  t.field("glidWalkSpeedX", &PlayerMovement::glidWalkSpeedX);
  t.state("automaticWalkSpeedX", &PlayerMovement::automaticWalkSpeedX);
  t.state("automaticJumpSpeedX", &PlayerMovement::automaticJumpSpeedX);
  t.state("automaticJumpSpeedY", &PlayerMovement::automaticJumpSpeedY);
  t.state("beThrownSpeedX", &PlayerMovement::beThrownSpeedX);
  t.state("beThrownSpeedY", &PlayerMovement::beThrownSpeedY);
  t.state("automaticGravity", &PlayerMovement::automaticGravity);
  t.state("beThrownGravity", &PlayerMovement::beThrownGravity);
  t.state("isAutomaticWalk", &PlayerMovement::isAutomaticWalk);
  t.state("isAutomaticJump", &PlayerMovement::isAutomaticJump);
  t.state("isBeThrown", &PlayerMovement::isBeThrown);
  t.state("inputFreezed", &PlayerMovement::inputFreezed);
  t.field("audioSource", &PlayerMovement::audioSource);
  t.field("jumpClip", &PlayerMovement::jumpClip);
  t.field("stompClip", &PlayerMovement::stompClip);

  t.operation("FreezeInput", &PlayerMovement::FreezeInput);
  t.operation("UnfreezeInput", &PlayerMovement::UnfreezeInput);
  t.operation("AutomaticWalk", &PlayerMovement::AutomaticWalk);
  t.operation("AutomaticJump", &PlayerMovement::AutomaticJump);
  t.operation("AutomaticCrouch", &PlayerMovement::AutomaticCrouch);
  t.operation("BeThrown", &PlayerMovement::BeThrown);
  t.operation("StompBounce", &PlayerMovement::StompBounce);
  t.operation("FreezeAndDie", &PlayerMovement::FreezeAndDie);
  t.operation("ClimbFlagPole", &PlayerMovement::ClimbFlagPole);
  t.operation("JumpOffPole", &PlayerMovement::JumpOffPole);
}

// ---- creation and each frame -------------------------------------------------------------------

void PlayerMovement::onCreate() {
  t_WorldManager = tw::optional(runtime().findFirst<WorldManager>());
  findParts();
}

// Input comes before senseMotion, because the change of direction is worked out from the
// faceDirectionX just sampled. While input is frozen, faceDirectionX keeps the value a scripted
// motion gave it.
void PlayerMovement::onFrame() {
  if (!inputFreezed) sampleInput();
  senseMotion();
  slideDownPole();
}

void PlayerMovement::sampleInput() {
  // The factor 1 takes the horizontal axis as it is; -1 would mirror the controls.
  sampleRunInput(1.0f);
  isCrouching = mergedInput::button(runtime(), actions::Crouch);
}

void PlayerMovement::slideDownPole() {
  // Until the level orchestrator exists in every scene, a missing one never pauses the slide.
  const bool paused = t_WorldManager && t_WorldManager->gamePaused;
  // Frozen input is part of the condition, so UnfreezeInput also stops the slide even though
  // isClimbingFlagPole stays set.
  if (!inputFreezed || paused || isDying || !isClimbingFlagPole) return;
  // Scaling by the frame time keeps the slide speed independent of the frame rate: at -5 units per
  // second, a frame of 0.02 s moves the body down 0.1 units.
  m_Rigidbody2D->movePosition(m_Rigidbody2D->position() +
                              climbFlagPoleVelocity * runtime().time().deltaTime());
}

// ---- the dash on screen -----------------------------------------------------------------------

void PlayerMovement::dashStarted() {
  // Runs on every physics step while dash is held, not just on the first, so it must stay harmless
  // when repeated.
  if (dashButton && dashButton->image()) dashButton->image()->setSprite(dashImage);
}

// The base class has already set waitUnDash to 0 when it calls this, so the hidden panel is left
// reading 0 seconds and not the last counted value.
void PlayerMovement::dashEnded() {
  if (dashButton && dashButton->image()) dashButton->image()->setSprite(unDashImage);
  if (dashPanel) dashPanel->setActive(false);
  showDashSeconds();
}

// Called only on steps where the dash is running and the button is not held, so the panel first
// appears after the release.
void PlayerMovement::dashCounting() {
  if (dashPanel) dashPanel->setActive(true);
  showDashSeconds();
}

void PlayerMovement::showDashSeconds() {
  if (!dashPanel) return;
  tw::GameObject* textObject = dashPanel->findChild(children::Text);
  tw::Text* text = textObject ? textObject->getComponent<tw::Text>() : nullptr;
  // The cast drops the fraction: 4.98 seconds left shows as 4, and the last second shows as 0.
  if (text) text->setText("speeding..." + std::to_string(static_cast<int>(waitUnDash)) + "s");
}

void PlayerMovement::animate() {
  // The base call sets the jump, fall and speed parameters; crouching is added here because the
  // shared runner has no such parameter.
  RunnerMovement::animate();
  if (m_Animator) m_Animator->setBool(anim::isCrouching, isCrouching);
}

// ---- scripted motions -------------------------------------------------------------------------

void PlayerMovement::resetMotion() {
  // The base FreezeInput and UnfreezeInput both call this override, so freezing or unfreezing
  // input also ends a crouch.
  RunnerMovement::resetMotion();
  isCrouching = false;
}

// Because this is virtual, AutomaticWalk, AutomaticJump, BeThrown and FreezeAndDie in the base
// class also stop the sampling when they call it. Without the flag, the next frame's input would
// overwrite the direction they set.
void PlayerMovement::FreezeInput() {
  RunnerMovement::FreezeInput();
  inputFreezed = true;
}

// Input resumes from a standstill, since the base call clears speed, direction and body velocity.
// scriptedMotionApplied only lowers the flag, which is how a jump or throw keeps its speed.
void PlayerMovement::UnfreezeInput() {
  RunnerMovement::UnfreezeInput();
  inputFreezed = false;
}

void PlayerMovement::AutomaticCrouch() {
  // Must come first: freezing resets isCrouching, so the opposite order would cancel the crouch.
  // With sampling stopped, the flag then holds until the next reset, and moveOnGround keeps the
  // speed at zero.
  FreezeInput();
  isCrouching = true;
}

void PlayerMovement::ClimbFlagPole() {
  // Contacts are reported again while they persist, so without this test the player would be
  // raised by kPoleGrabRise on each report.
  if (isClimbingFlagPole) return;
  FreezeInput();
  isClimbingFlagPole = true;
  gameObject().setPosition(gameObject().position() + tw::Vec3(0.0f, kPoleGrabRise, 0.0f));
  m_Animator->setBool(anim::isClimbing, true);
  // A kinematic body is not pulled by gravity, which leaves the descent to slideDownPole alone.
  m_Rigidbody2D->setBodyType(tw::BodyType::Kinematic);
}

void PlayerMovement::JumpOffPole() {
  // Landing on the foot of the pole without having climbed it does nothing, and a repeated contact
  // cannot shift the player twice.
  if (!isClimbingFlagPole) return;
  FreezeInput();
  isClimbingFlagPole = false;
  gameObject().setPosition(gameObject().position() + tw::Vec3(kPoleJumpOffShift, 0.0f, 0.0f));
  m_Animator->setBool(anim::isClimbing, false);
  // Walks right at castleWalkSpeedX with input still frozen, as AutomaticWalk freezes it again.
  // The walk lasts until another freeze clears it.
  AutomaticWalk(castleWalkSpeedX);
  // Gives the body back to gravity, which the ground and air rules of stepMotion rely on.
  m_Rigidbody2D->setBodyType(tw::BodyType::Dynamic);
}

}  // namespace game
