#include "player/player_movement.h"

#include <cmath>
#include <string>

#include "common/vocabulary.h"
#include "flow/world_manager.h"
#include "platform/core/game.h"
#include "platform/present/rendering.h"
#include "player/merged_input.h"

namespace game {
namespace {

/// Speed up to which the air keeps its gentler control; deliberately not the walk cap field.
constexpr float kMidairFastSpeedX = 5.86f;
/// Take-off speed above which the air reversal is harsher.
constexpr float kMidairHarshReversalSpeedX = 6.8f;
/// Take-off speeds that pick the middle and the top row of the jump table.
constexpr float kJumpMiddleRowSpeedX = 3.75f;
constexpr float kJumpTopRowSpeedX = 8.67f;
constexpr float kDashSeconds = 5.0f;
constexpr float kDeathLaunchSpeedY = 20.0f;
constexpr float kPoleGrabRise = 0.25f;
constexpr float kPoleJumpOffShift = 0.8f;

float signOf(float v) {
  return v > 0.0f ? 1.0f : -1.0f;
}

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

// ---- helpers ----------------------------------------------------------------------------------

float PlayerMovement::IncreaseWithinBound(float val, float delta, float maxVal) {
  val += delta;
  return val > maxVal ? maxVal : val;
}

float PlayerMovement::DecreaseWithinBound(float val, float delta, float minVal) {
  val -= delta;
  return val < minVal ? minVal : val;
}

void PlayerMovement::SetJumpParams() {
  if (currentSpeedX < kJumpMiddleRowSpeedX) {
    jumpSpeedY = 15.0f;
    jumpUpGravity = 0.47f;
    jumpDownGravity = 1.64f;
  } else if (currentSpeedX < kJumpTopRowSpeedX) {
    jumpSpeedY = 15.0f;
    jumpUpGravity = 0.44f;
    jumpDownGravity = 1.41f;
  } else {
    jumpSpeedY = 18.75f;
    jumpUpGravity = 0.59f;
    jumpDownGravity = 2.11f;
  }
}

void PlayerMovement::SetMidairParams() {
  if (currentSpeedX < kMidairFastSpeedX) {
    midairAccelerationX = 0.14f;
    midairDecelerationX = speedXBeforeJump < kMidairHarshReversalSpeedX ? 0.14f : 0.19f;
  } else {
    midairAccelerationX = 0.21f;
    midairDecelerationX = 0.21f;
  }
}

// ---- creation ---------------------------------------------------------------------------------

void PlayerMovement::onCreate() {
  t_WorldManager = tw::optional(runtime().findFirst<WorldManager>());
  m_GroundCheck1 = gameObject().findChild(children::GroundCheck1);
  m_GroundCheck2 = gameObject().findChild(children::GroundCheck2);
  m_CircleCollider2D = getComponent<tw::CircleCollider2D>();
  m_Animator = tw::optional(getComponent<tw::Animator>());
  m_Rigidbody2D = getComponent<tw::RigidBody2D>();
  normalGravity = m_Rigidbody2D->getGravityScale();
  dashButtonReleased = true;
  jumpButtonReleased = true;
}

// ---- each frame -------------------------------------------------------------------------------

void PlayerMovement::onFrame() {
  if (!inputFreezed) sampleInput();
  isFalling = m_Rigidbody2D->velocity().y < 0.0f && !isGrounded;
  testGround();
  isChangingDirection = currentSpeedX > 0.0f && faceDirectionX * moveDirectionX < 0.0f;
  slideDownPole();
}

void PlayerMovement::sampleInput() {
  tw::GameRuntime& rt = runtime();
  faceDirectionX = mergedInput::axisRaw(rt, actions::Horizontal);
  isCrouching = mergedInput::button(rt, actions::Crouch);
  jumpButtonHeld = mergedInput::button(rt, actions::Jump);
  if (mergedInput::buttonUp(rt, actions::Jump)) jumpButtonReleased = true;
  dashButtonHeld = mergedInput::button(rt, actions::Dash);
  if (mergedInput::buttonUp(rt, actions::Dash)) dashButtonReleased = true;
}

void PlayerMovement::testGround() {
  isGrounded = tw::overlapPoint(runtime(), m_GroundCheck1->position().xy(), GroundLayers) != nullptr;
  if (!isGrounded)
    isGrounded = tw::overlapPoint(runtime(), m_GroundCheck2->position().xy(), GroundLayers) != nullptr;
}

void PlayerMovement::slideDownPole() {
  // Until the level orchestrator exists in every scene, a missing one never pauses the slide.
  const bool paused = t_WorldManager && t_WorldManager->gamePaused;
  if (!inputFreezed || paused || isDying || !isClimbingFlagPole) return;
  m_Rigidbody2D->movePosition(m_Rigidbody2D->position() +
                              climbFlagPoleVelocity * runtime().time().deltaTime());
}

// ---- each physics step ------------------------------------------------------------------------

void PlayerMovement::onStep() {
  if (isGrounded)
    moveOnGround();
  else
    moveInAir();
  jump();
  countDownDash();
  applyScriptedMotion();
  m_CircleCollider2D->setEnabled(!isFalling);
  face();
  tw::RigidBody2D& body = *m_Rigidbody2D;
  body.setVelocity({currentSpeedX * moveDirectionX, body.velocity().y});
  animate();
  if (faceDirectionX != 0.0f && !isChangingDirection) moveDirectionX = faceDirectionX;
}

void PlayerMovement::moveOnGround() {
  if (faceDirectionX != 0.0f) {
    if (currentSpeedX == 0.0f)
      currentSpeedX = minWalkSpeedX;
    else if (currentSpeedX < maxWalkSpeedX)
      currentSpeedX = IncreaseWithinBound(currentSpeedX, walkAccelerationX, maxWalkSpeedX);
    else if (isDashing)
      currentSpeedX = IncreaseWithinBound(currentSpeedX, runAccelerationX, maxRunSpeedX);
  } else if (currentSpeedX > 0.0f) {
    currentSpeedX = DecreaseWithinBound(currentSpeedX, releaseDecelerationX, 0.0f);
  }
  if (isChangingDirection) {
    if (currentSpeedX > skidTurnaroundSpeedX) {
      moveDirectionX = -faceDirectionX;
      currentSpeedX = DecreaseWithinBound(currentSpeedX, skidDecelerationX, 0.0f);
    } else {
      moveDirectionX = faceDirectionX;
    }
  }
  if (isCrouching) currentSpeedX = 0.0f;
  isJumping = false;
  m_Rigidbody2D->setGravityScale(normalGravity);
}

void PlayerMovement::moveInAir() {
  SetMidairParams();
  if (faceDirectionX != 0.0f) {
    if (currentSpeedX == 0.0f)
      currentSpeedX = minWalkSpeedX;
    else if (currentSpeedX < maxWalkSpeedX)
      currentSpeedX = IncreaseWithinBound(currentSpeedX, midairAccelerationX, maxWalkSpeedX);
    else if (wasDashingBeforeJump)
      currentSpeedX = IncreaseWithinBound(currentSpeedX, midairAccelerationX, maxRunSpeedX);
  } else {
    currentSpeedX = DecreaseWithinBound(currentSpeedX, releaseDecelerationX, 0.0f);
  }
  // The air never reverses the motion: the facing snaps back and the speed only drops.
  if (isChangingDirection) {
    faceDirectionX = moveDirectionX;
    currentSpeedX = DecreaseWithinBound(currentSpeedX, midairDecelerationX, 0.0f);
  }
}

void PlayerMovement::jump() {
  tw::RigidBody2D& body = *m_Rigidbody2D;
  if (isJumping) {
    // Letting go or passing the apex switches to the heavier fall at once.
    const bool rising = body.velocity().y > 0.0f && jumpButtonHeld;
    body.setGravityScale(normalGravity * (rising ? jumpUpGravity : jumpDownGravity));
    return;
  }
  if (!isGrounded || !jumpButtonHeld || !jumpButtonReleased) return;
  SetJumpParams();
  body.setVelocity({body.velocity().x, jumpSpeedY});
  jumpButtonReleased = false;
  isJumping = true;
  speedXBeforeJump = currentSpeedX;
  wasDashingBeforeJump = isDashing;
  if (audioSource) audioSource->playOneShot(jumpClip);
}

void PlayerMovement::countDownDash() {
  // The release flag is never cleared, so holding dash restarts the five seconds at every step and
  // the countdown runs from the release.
  if (dashButtonHeld && dashButtonReleased) {
    waitUnDash = kDashSeconds;
    isDashing = true;
    if (dashButton && dashButton->image()) dashButton->image()->setSprite(dashImage);
    return;
  }
  if (!isDashing) return;
  if (waitUnDash <= 0.0f) {
    waitUnDash = 0.0f;
    isDashing = false;
    if (dashButton && dashButton->image()) dashButton->image()->setSprite(unDashImage);
    if (dashPanel) dashPanel->setActive(false);
  } else {
    waitUnDash -= runtime().time().deltaTime();
    if (dashPanel) dashPanel->setActive(true);
  }
  showDashSeconds();
}

void PlayerMovement::showDashSeconds() {
  if (!dashPanel) return;
  tw::GameObject* textObject = dashPanel->findChild(children::Text);
  tw::Text* text = textObject ? textObject->getComponent<tw::Text>() : nullptr;
  if (text) text->setText("speeding..." + std::to_string(static_cast<int>(waitUnDash)) + "s");
}

void PlayerMovement::applyScriptedMotion() {
  tw::RigidBody2D& body = *m_Rigidbody2D;
  if (isAutomaticWalk) {
    currentSpeedX = automaticWalkSpeedX;
    body.setGravityScale(automaticGravity);
  }
  if (isAutomaticJump) {
    currentSpeedX = automaticJumpSpeedX;
    body.setVelocity({body.velocity().x, automaticJumpSpeedY});
    body.setGravityScale(automaticGravity);
    isAutomaticJump = false;
    resumeAfterScriptedMotion();
  }
  if (isBeThrown) {
    currentSpeedX = beThrownSpeedX;
    body.setVelocity({body.velocity().x, beThrownSpeedY});
    body.setGravityScale(beThrownGravity);
    isBeThrown = false;
    resumeAfterScriptedMotion();
  }
}

void PlayerMovement::resumeAfterScriptedMotion() {
  // Unfreezing resets the speeds and stops the body, which would cancel the jump or throw just
  // applied; input resumes with the motion kept.
  inputFreezed = false;
}

void PlayerMovement::face() {
  if (faceDirectionX > 0.0f)
    gameObject().setLocalScale({1.0f, 1.0f, 1.0f});
  else if (faceDirectionX < 0.0f)
    gameObject().setLocalScale({-1.0f, 1.0f, 1.0f});
}

void PlayerMovement::animate() {
  tw::Animator& animator = *m_Animator;
  animator.setBool(anim::isJumping, isJumping);
  animator.setBool(anim::isFalling, isFalling && !isJumping);
  animator.setBool(anim::isCrouching, isCrouching);
  animator.setFloat(anim::absSpeed, std::fabs(currentSpeedX));
}

// ---- scripted motions -------------------------------------------------------------------------

void PlayerMovement::resetMotion() {
  automaticWalkSpeedX = 0.0f;
  automaticJumpSpeedX = 0.0f;
  automaticJumpSpeedY = 0.0f;
  beThrownSpeedX = 0.0f;
  beThrownSpeedY = 0.0f;
  faceDirectionX = 0.0f;
  moveDirectionX = 0.0f;
  currentSpeedX = 0.0f;
  speedXBeforeJump = 0.0f;
  isDashing = false;
  isCrouching = false;
  isChangingDirection = false;
  wasDashingBeforeJump = false;
  jumpButtonHeld = false;
  jumpButtonReleased = true;
  automaticGravity = normalGravity;
  beThrownGravity = normalGravity;
  m_Rigidbody2D->setVelocity({0.0f, 0.0f});
}

void PlayerMovement::FreezeInput() {
  resetMotion();
  isAutomaticWalk = false;
  isAutomaticJump = false;
  isBeThrown = false;
  inputFreezed = true;
}

void PlayerMovement::UnfreezeInput() {
  resetMotion();
  inputFreezed = false;
}

void PlayerMovement::AutomaticWalk(float walkVelocityX) {
  FreezeInput();
  if (walkVelocityX != 0.0f) faceDirectionX = signOf(walkVelocityX);
  automaticWalkSpeedX = std::fabs(walkVelocityX);
  isAutomaticWalk = true;
}

void PlayerMovement::AutomaticJump(float velocityX, float velocityY) {
  FreezeInput();
  automaticJumpSpeedX = std::fabs(velocityX);
  automaticJumpSpeedY = velocityY;
  isAutomaticJump = true;
}

void PlayerMovement::AutomaticCrouch() {
  FreezeInput();
  isCrouching = true;
}

void PlayerMovement::BeThrown(float velocityX, float velocityY) {
  FreezeInput();
  if (velocityX != 0.0f) faceDirectionX = signOf(velocityX);
  beThrownSpeedX = std::fabs(velocityX);
  beThrownSpeedY = velocityY;
  isBeThrown = true;
}

void PlayerMovement::StompBounce() {
  if (audioSource) audioSource->playOneShot(stompClip);
  tw::RigidBody2D& body = *m_Rigidbody2D;
  body.setVelocity({body.velocity().x + stompBounceVelocity.x, stompBounceVelocity.y});
}

void PlayerMovement::FreezeAndDie() {
  gameObject().setLayer(runtime().settings().layer(layers::FallingToKillPlane));
  if (auto* sprite = getComponent<tw::SpriteRenderer>())
    sprite->sortingLayerName = sortingLayers::ForegroundEffect;
  FreezeInput();
  isDying = true;
  tw::RigidBody2D& body = *m_Rigidbody2D;
  body.setVelocity({body.velocity().x, kDeathLaunchSpeedY});
  m_Animator->setTrigger(anim::respawn);
}

void PlayerMovement::ClimbFlagPole() {
  if (isClimbingFlagPole) return;
  FreezeInput();
  isClimbingFlagPole = true;
  gameObject().setPosition(gameObject().position() + tw::Vec3(0.0f, kPoleGrabRise, 0.0f));
  m_Animator->setBool(anim::isClimbing, true);
  m_Rigidbody2D->setBodyType(tw::BodyType::Kinematic);
}

void PlayerMovement::JumpOffPole() {
  if (!isClimbingFlagPole) return;
  FreezeInput();
  isClimbingFlagPole = false;
  gameObject().setPosition(gameObject().position() + tw::Vec3(kPoleJumpOffShift, 0.0f, 0.0f));
  m_Animator->setBool(anim::isClimbing, false);
  AutomaticWalk(castleWalkSpeedX);
  m_Rigidbody2D->setBodyType(tw::BodyType::Dynamic);
}

}  // namespace game
