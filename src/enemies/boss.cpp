/*
 * Two components share the work: Boss turns contacts and zone events into calls, and BossMovement
 * feeds the inherited movement rules. Entering and leaving the zone opens and closes the canMove
 * gate, onFrame samples input through that gate and then senses motion, and the physics step
 * applies the result. Beginning and lasting contacts both end in touch, so its reactions can
 * repeat while a contact lasts.
 */
#include "enemies/boss.h"

#include "common/vocabulary.h"

namespace game {

// Except for canMove, the members registered here are inherited ones bound through BossMovement.
// No shared helper is called, unlike in Boss::describe, so a member added to the base class is not
// registered on the boss until it is listed here too.
void BossMovement::describe(tw::TypeBuilder<BossMovement>& t) {
  t.state("m_GroundCheck1", &BossMovement::m_GroundCheck1);
  t.state("m_GroundCheck2", &BossMovement::m_GroundCheck2);
  t.state("waitUnDash", &BossMovement::waitUnDash);
  t.state("dashButtonHeld", &BossMovement::dashButtonHeld);
  t.state("dashButtonReleased", &BossMovement::dashButtonReleased);
  t.field("GroundLayers", &BossMovement::GroundLayers);
  t.state("faceDirectionX", &BossMovement::faceDirectionX);
  t.state("moveDirectionX", &BossMovement::moveDirectionX);
  t.state("normalGravity", &BossMovement::normalGravity);
  t.state("currentSpeedX", &BossMovement::currentSpeedX);
  t.state("speedXBeforeJump", &BossMovement::speedXBeforeJump);
  t.state("minWalkSpeedX", &BossMovement::minWalkSpeedX);
  t.state("walkAccelerationX", &BossMovement::walkAccelerationX);
  t.state("runAccelerationX", &BossMovement::runAccelerationX);
  t.state("releaseDecelerationX", &BossMovement::releaseDecelerationX);
  t.state("skidDecelerationX", &BossMovement::skidDecelerationX);
  t.state("skidTurnaroundSpeedX", &BossMovement::skidTurnaroundSpeedX);
  t.state("maxWalkSpeedX", &BossMovement::maxWalkSpeedX);
  t.state("maxRunSpeedX", &BossMovement::maxRunSpeedX);
  t.state("jumpSpeedY", &BossMovement::jumpSpeedY);
  t.state("jumpUpGravity", &BossMovement::jumpUpGravity);
  t.state("jumpDownGravity", &BossMovement::jumpDownGravity);
  t.state("midairAccelerationX", &BossMovement::midairAccelerationX);
  t.state("midairDecelerationX", &BossMovement::midairDecelerationX);
  t.state("isDying", &BossMovement::isDying);
  t.state("isGrounded", &BossMovement::isGrounded);
  t.state("isDashing", &BossMovement::isDashing);
  t.state("isJumping", &BossMovement::isJumping);
  t.state("isFalling", &BossMovement::isFalling);
  t.state("isChangingDirection", &BossMovement::isChangingDirection);
  t.state("wasDashingBeforeJump", &BossMovement::wasDashingBeforeJump);
  t.state("jumpButtonHeld", &BossMovement::jumpButtonHeld);
  t.state("jumpButtonReleased", &BossMovement::jumpButtonReleased);
  t.state("stompBounceVelocity", &BossMovement::stompBounceVelocity);
  t.state("automaticWalkSpeedX", &BossMovement::automaticWalkSpeedX);
  t.state("automaticJumpSpeedX", &BossMovement::automaticJumpSpeedX);
  t.state("automaticJumpSpeedY", &BossMovement::automaticJumpSpeedY);
  t.state("beThrownSpeedX", &BossMovement::beThrownSpeedX);
  t.state("beThrownSpeedY", &BossMovement::beThrownSpeedY);
  t.state("automaticGravity", &BossMovement::automaticGravity);
  t.state("beThrownGravity", &BossMovement::beThrownGravity);
  t.state("isAutomaticWalk", &BossMovement::isAutomaticWalk);
  t.state("isAutomaticJump", &BossMovement::isAutomaticJump);
  t.state("isBeThrown", &BossMovement::isBeThrown);
  t.field("canMove", &BossMovement::canMove);
  t.field("audioSource", &BossMovement::audioSource);
  t.field("jumpClip", &BossMovement::jumpClip);
  t.field("stompClip", &BossMovement::stompClip);

  t.operation("StompBounce", &BossMovement::StompBounce);
  t.operation("FreezeAndDie", &BossMovement::FreezeAndDie);
  t.operation("FreezeInput", &BossMovement::FreezeInput);
  t.operation("UnfreezeInput", &BossMovement::UnfreezeInput);
  t.operation("AutomaticWalk", &BossMovement::AutomaticWalk);
  t.operation("AutomaticJump", &BossMovement::AutomaticJump);
  t.operation("BeThrown", &BossMovement::BeThrown);
}

void BossMovement::onFrame() {
  // The player's own input, its horizontal direction reversed, and only while it is in the zone.
  if (canMove) sampleRunInput(-1.0f);
  // Runs whether or not canMove is set, and after the sampling, so it works with this frame's
  // input when there is any.
  senseMotion();
}

// ---- Boss -------------------------------------------------------------------------------------

void Boss::describe(tw::TypeBuilder<Boss>& t) {
  describeEnemy(t);
  t.state("m_BossMovement", &Boss::m_BossMovement);
}

void Boss::onCreate() {
  // The lookup may find nothing, which is why the callbacks below test the reference before using
  // it.
  m_BossMovement = getComponent<BossMovement>();
}

// The immortal test comes first, so such an enemy is deadly from every side, even when landed on.
// For other enemies the normal decides: (0, 1) means the boss stands on top and bounces, while a
// side contact such as (1, 0) has no effect.
void Boss::touch(const tw::Contact& contact) {
  if (!contact.other || !m_BossMovement || !contact.other->tagContains(tags::Enemy)) return;
  if (contact.other->tagIs(tags::EnemyImmortal))
    m_BossMovement->FreezeAndDie();
  else if (contact.normal == tw::Vec2(0.0f, 1.0f))
    m_BossMovement->StompBounce();  // on top of it; the enemy below is not told
}

void Boss::onTriggerEnter(const tw::TriggerContact& contact) {
  // The zone reacts to the player alone; enemies and bullets passing through it leave canMove as
  // it is.
  if (!contact.other || !contact.other->tagContains(tags::Player) || !m_BossMovement) return;
  m_BossMovement->canMove = true;
}

void Boss::onTriggerExit(const tw::TriggerContact& contact) {
  if (!contact.other || !contact.other->tagContains(tags::Player) || !m_BossMovement) return;
  m_BossMovement->canMove = false;
  // Clearing canMove only ends the sampling in onFrame and touches none of the values sampled
  // before, so FreezeInput is called as well.
  m_BossMovement->FreezeInput();
}

}  // namespace game
