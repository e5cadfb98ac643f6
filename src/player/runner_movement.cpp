/*
 * Holds the run, jump and dash rules, kept as an unsigned speed, currentSpeedX, and a separate
 * direction, moveDirectionX. Sampling and sensing fill in the buttons, facing and ground state,
 * and stepMotion turns them into body velocity and gravity scale. Scripted motions do not move the
 * body when called: they reset the state, store their speeds and raise a flag that the next step
 * consumes. findParts has to run before any of this, since it supplies the body and the normal
 * gravity that the other gravities multiply.
 */
#include "player/runner_movement.h"

#include <cmath>

#include "common/vocabulary.h"
#include "platform/core/scene_parts.h"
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

// Zero counts as negative, so callers test for zero before asking.
float signOf(float v) {
  return v > 0.0f ? 1.0f : -1.0f;
}

}  // namespace

// ---- helpers ----------------------------------------------------------------------------------

float RunnerMovement::IncreaseWithinBound(float val, float delta, float maxVal) {
  // The last step lands exactly on the bound: 5.8 plus 0.14 with a bound of 5.86 gives 5.86. A
  // value already above the bound is pulled down to it.
  val += delta;
  return val > maxVal ? maxVal : val;
}

float RunnerMovement::DecreaseWithinBound(float val, float delta, float minVal) {
  val -= delta;
  return val < minVal ? minVal : val;
}

// Picks the jump by the speed at take-off, and the row stays in force until the next jump. A speed
// of 5 takes the middle row, which launches at 15 like the slow row but rises under weaker
// gravity, 0.44 against 0.47, and so goes higher. A speed exactly on a threshold takes the faster
// row.
void RunnerMovement::SetJumpParams() {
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

// Chosen anew on each airborne step from the present speed, while the slower case also looks at
// the take-off speed. At speed 5 after taking off at 7, acceleration is 0.14 and deceleration
// 0.19.
void RunnerMovement::SetMidairParams() {
  if (currentSpeedX < kMidairFastSpeedX) {
    midairAccelerationX = 0.14f;
    midairDecelerationX = speedXBeforeJump < kMidairHarshReversalSpeedX ? 0.14f : 0.19f;
  } else {
    midairAccelerationX = 0.21f;
    midairDecelerationX = 0.21f;
  }
}

// ---- creation and each frame --------------------------------------------------------------------

void RunnerMovement::findParts() {
  m_GroundCheck1 = gameObject().findChild(children::GroundCheck1);
  m_GroundCheck2 = gameObject().findChild(children::GroundCheck2);
  m_CircleCollider2D = getComponent<tw::CircleCollider2D>();
  m_Animator = tw::optional(getComponent<tw::Animator>());
  m_Rigidbody2D = getComponent<tw::RigidBody2D>();
  // Must be read before the first step, because jumps and scripted motions overwrite the body's
  // gravity scale.
  normalGravity = m_Rigidbody2D->getGravityScale();
  // Starting as released lets the very first press of dash or jump count.
  dashButtonReleased = true;
  jumpButtonReleased = true;
}

void RunnerMovement::sampleRunInput(float horizontalFactor) {
  tw::GameRuntime& rt = runtime();
  faceDirectionX = horizontalFactor * mergedInput::axisRaw(rt, actions::Horizontal);
  jumpButtonHeld = mergedInput::button(rt, actions::Jump);
  // The release is remembered until a jump uses it, since a physics step need not run in the same
  // frame as the release.
  if (mergedInput::buttonUp(rt, actions::Jump)) jumpButtonReleased = true;
  dashButtonHeld = mergedInput::button(rt, actions::Dash);
  if (mergedInput::buttonUp(rt, actions::Dash)) dashButtonReleased = true;
}

void RunnerMovement::senseMotion() {
  // Uses isGrounded from the previous call, as it is refreshed only on the next lines.
  isFalling = m_Rigidbody2D->velocity().y < 0.0f && !isGrounded;
  isGrounded = tw::overlapsPoint(runtime(), m_GroundCheck1->position().xy(), GroundLayers);
  // One supported foot is enough, so the character still stands with the other over an edge.
  if (!isGrounded) isGrounded = tw::overlapsPoint(runtime(), m_GroundCheck2->position().xy(), GroundLayers);
  // True when input opposes the motion: facing 1 while moving -1 gives -1. At zero speed there is
  // nothing to turn around.
  isChangingDirection = currentSpeedX > 0.0f && faceDirectionX * moveDirectionX < 0.0f;
}

// ---- each physics step ------------------------------------------------------------------------

void RunnerMovement::stepMotion() {
  if (isGrounded)
    moveOnGround();
  else
    moveInAir();
  jump();
  countDownDash();
  // Comes after the ground, air, jump and dash rules so that a scripted speed, launch and gravity
  // override theirs within the same step.
  applyScriptedMotion();
  m_CircleCollider2D->setEnabled(!isFalling);
  face();
  tw::RigidBody2D& body = *m_Rigidbody2D;
  // The horizontal velocity is rebuilt on each step from speed and direction, so a change made
  // directly to the body's x velocity does not last; the vertical part is left to physics.
  body.setVelocity({currentSpeedX * moveDirectionX, body.velocity().y});
  animate();
  // Updated last, so a new direction reaches the velocity on the following step. During a turn the
  // old direction is kept, and the skid rule decides when to flip it.
  if (faceDirectionX != 0.0f && !isChangingDirection) moveDirectionX = faceDirectionX;
}

void RunnerMovement::moveOnGround() {
  if (faceDirectionX != 0.0f) {
    // A start from rest jumps straight to the minimum walking speed. Beyond the walk cap only a
    // dash accelerates, and a speed above the cap is kept until the direction is released.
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
    // Above the turnaround speed the character keeps sliding the old way while braking; at or
    // below it, the direction flips at once.
    if (currentSpeedX > skidTurnaroundSpeedX) {
      moveDirectionX = -faceDirectionX;
      currentSpeedX = DecreaseWithinBound(currentSpeedX, skidDecelerationX, 0.0f);
    } else {
      moveDirectionX = faceDirectionX;
    }
  }
  // Placed after the acceleration so that crouching wins over a held direction.
  if (crouching()) currentSpeedX = 0.0f;
  // Cleared before jump() runs, so a new jump can start on the step that finds the ground.
  isJumping = false;
  m_Rigidbody2D->setGravityScale(normalGravity);
}

void RunnerMovement::moveInAir() {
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

void RunnerMovement::jump() {
  tw::RigidBody2D& body = *m_Rigidbody2D;
  if (isJumping) {
    // Letting go or passing the apex switches to the heavier fall at once.
    const bool rising = body.velocity().y > 0.0f && jumpButtonHeld;
    body.setGravityScale(normalGravity * (rising ? jumpUpGravity : jumpDownGravity));
    return;
  }
  // Requiring a release since the last jump keeps a held button from jumping again at each
  // landing.
  if (!isGrounded || !jumpButtonHeld || !jumpButtonReleased) return;
  SetJumpParams();
  body.setVelocity({body.velocity().x, jumpSpeedY});
  jumpButtonReleased = false;
  isJumping = true;
  // Kept for SetMidairParams, which needs the take-off speed after currentSpeedX has changed.
  speedXBeforeJump = currentSpeedX;
  wasDashingBeforeJump = isDashing;
  if (audioSource) audioSource->playOneShot(jumpClip);
}

void RunnerMovement::countDownDash() {
  // The release flag is never cleared, so holding dash restarts the five seconds at every step and
  // the countdown runs from the release.
  if (dashButtonHeld && dashButtonReleased) {
    waitUnDash = kDashSeconds;
    isDashing = true;
    dashStarted();
    return;
  }
  if (!isDashing) return;
  // The end is tested before counting down, so the dash finishes on the step after the time runs
  // out.
  if (waitUnDash <= 0.0f) {
    waitUnDash = 0.0f;
    isDashing = false;
    dashEnded();
  } else {
    waitUnDash -= runtime().time().deltaTime();
    dashCounting();
  }
}

void RunnerMovement::applyScriptedMotion() {
  tw::RigidBody2D& body = *m_Rigidbody2D;
  // The walk flag stays up and reapplies its speed on each step, whereas a jump or throw lowers
  // its own flag once the launch is given, leaving gravity to shape the flight.
  if (isAutomaticWalk) {
    currentSpeedX = automaticWalkSpeedX;
    body.setGravityScale(automaticGravity);
  }
  if (isAutomaticJump) {
    currentSpeedX = automaticJumpSpeedX;
    body.setVelocity({body.velocity().x, automaticJumpSpeedY});
    body.setGravityScale(automaticGravity);
    isAutomaticJump = false;
    scriptedMotionApplied();
  }
  if (isBeThrown) {
    currentSpeedX = beThrownSpeedX;
    body.setVelocity({body.velocity().x, beThrownSpeedY});
    body.setGravityScale(beThrownGravity);
    isBeThrown = false;
    scriptedMotionApplied();
  }
}

// artFacing is the sign that makes the sprite look right, so art drawn facing left would return
// -1. With no direction held, the last facing stays.
void RunnerMovement::face() {
  if (faceDirectionX > 0.0f)
    gameObject().setLocalScale({artFacing(), 1.0f, 1.0f});
  else if (faceDirectionX < 0.0f)
    gameObject().setLocalScale({-artFacing(), 1.0f, 1.0f});
}

void RunnerMovement::animate() {
  if (!m_Animator) return;
  tw::Animator& animator = *m_Animator;
  animator.setBool(anim::isJumping, isJumping);
  // The descent of a jump still counts as jumping; falling is reported only after leaving the
  // ground without one.
  animator.setBool(anim::isFalling, isFalling && !isJumping);
  animator.setFloat(anim::absSpeed, std::fabs(currentSpeedX));
}

// ---- scripted motions -------------------------------------------------------------------------

void RunnerMovement::resetMotion() {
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
  isChangingDirection = false;
  wasDashingBeforeJump = false;
  jumpButtonHeld = false;
  jumpButtonReleased = true;
  automaticGravity = normalGravity;
  beThrownGravity = normalGravity;
  m_Rigidbody2D->setVelocity({0.0f, 0.0f});
}

// Clears the pending scripted flags as well as the motion, so a new scripted motion replaces the
// old one. Callers must freeze first and store their speeds afterwards, or the reset would wipe
// them.
void RunnerMovement::FreezeInput() {
  resetMotion();
  isAutomaticWalk = false;
  isAutomaticJump = false;
  isBeThrown = false;
}

void RunnerMovement::UnfreezeInput() {
  resetMotion();
}

void RunnerMovement::AutomaticWalk(float walkVelocityX) {
  FreezeInput();
  if (walkVelocityX != 0.0f) faceDirectionX = signOf(walkVelocityX);
  // The sign goes into the facing and the size into the speed: -10.05 becomes facing -1 and speed
  // 10.05.
  automaticWalkSpeedX = std::fabs(walkVelocityX);
  isAutomaticWalk = true;
}

void RunnerMovement::AutomaticJump(float velocityX, float velocityY) {
  FreezeInput();
  automaticJumpSpeedX = std::fabs(velocityX);
  automaticJumpSpeedY = velocityY;
  isAutomaticJump = true;
}

// Launches once, on the next step, with the vertical speed taken as signed and the horizontal one
// split into facing and size.
void RunnerMovement::BeThrown(float velocityX, float velocityY) {
  FreezeInput();
  if (velocityX != 0.0f) faceDirectionX = signOf(velocityX);
  beThrownSpeedX = std::fabs(velocityX);
  beThrownSpeedY = velocityY;
  isBeThrown = true;
}

void RunnerMovement::StompBounce() {
  if (audioSource) audioSource->playOneShot(stompClip);
  tw::RigidBody2D& body = *m_Rigidbody2D;
  // The vertical speed is replaced, not added to, so the bounce is the same however fast the fall
  // was.
  body.setVelocity({body.velocity().x + stompBounceVelocity.x, stompBounceVelocity.y});
}

void RunnerMovement::FreezeAndDie() {
  gameObject().setLayer(runtime().settings().layer(layers::FallingToKillPlane));
  if (auto* sprite = getComponent<tw::SpriteRenderer>())
    sprite->sortingLayerName = sortingLayers::ForegroundEffect;
  // Must precede the launch below, since the reset sets the body's velocity to zero.
  FreezeInput();
  isDying = true;
  tw::RigidBody2D& body = *m_Rigidbody2D;
  body.setVelocity({body.velocity().x, kDeathLaunchSpeedY});
  if (m_Animator) m_Animator->setTrigger(anim::respawn);
}

}  // namespace game
