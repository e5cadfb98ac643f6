/*
 * Turns the player's contacts into game outcomes. The begin and persist callbacks both feed
 * checkContact, which reduces the contact normal to a side and then acts on the first tag group
 * that matches. Bounces and pole moves go to PlayerMovement, while harm goes through hurt, which
 * weighs the invincibility and shield flags of the inventory before die asks WorldManager for a
 * respawn. Each frame the shield object is switched to match its inventory flag.
 */
#include "player/player.h"

#include "common/vocabulary.h"
#include "enemies/enemy.h"
#include "flow/world_manager.h"
#include "freeplay/gamemanager.h"
#include "platform/core/game.h"
#include "player/player_movement.h"

namespace game {

void Player::describe(tw::TypeBuilder<Player>& t) {
  t.state("t_WorldManager", &Player::t_WorldManager);
  t.state("m_PlayerMovement", &Player::m_PlayerMovement);
  t.field("isGrowing", &Player::isGrowing);
  t.field("audioSource", &Player::audioSource);
  t.field("powerupClip", &Player::powerupClip);
  t.field("dun", &Player::dun);
  t.field("timetext", &Player::timetext);
  t.operation("GrowUp", &Player::GrowUp);
}

void Player::onCreate() {
  t_WorldManager = tw::optional(runtime().findFirst<WorldManager>());
  m_Animator = tw::optional(getComponent<tw::Animator>());
  m_PlayerMovement = tw::optional(getComponent<PlayerMovement>());
}

void Player::onFrame() {
  if (dun) dun->setActive(inventory().dunstate);
  if (timetext) {
    // Facing is a horizontal scale of 1 or -1, so giving the text the same sign cancels the
    // mirroring: -1 times -1 is 1.
    const bool facingLeft = gameObject().localScale().x != 1.0f;
    timetext->setLocalScale({facingLeft ? -1.0f : 1.0f, 1.0f, 1.0f});
  }
}

void Player::GrowUp() {
  isGrowing = true;
  if (m_Animator) m_Animator->setTrigger(anim::growing);
  if (audioSource) audioSource->playOneShot(powerupClip);
}

// ---- contacts ---------------------------------------------------------------------------------

void Player::onContactBegin(const tw::Contact& contact) {
  runtime().log().info({"进入===========", contact.other->tag()});
  checkContact(contact);
}

void Player::onContactPersist(const tw::Contact& contact) {
  checkContact(contact);
}

// The comparisons are exact, so a slanted normal such as (0.6, 0.8) gives None, which neither
// stomps nor counts as a side hit.
Player::Side Player::sideOf(tw::Vec2 normal) {
  // The normal points from the other object towards the player: up means the player is on top of it.
  if (normal == tw::Vec2(0.0f, 1.0f)) return Side::Up;
  if (normal == tw::Vec2(0.0f, -1.0f)) return Side::Down;
  if (normal == tw::Vec2(1.0f, 0.0f) || normal == tw::Vec2(-1.0f, 0.0f)) return Side::Sideways;
  return Side::None;
}

void Player::checkContact(const tw::Contact& contact) {
  if (!contact.other || contact.other->destroyed()) return;
  tw::GameObject& other = *contact.other;
  const Side side = sideOf(contact.normal);
  if (other.tagContains(tags::Enemy)) {
    touchEnemy(other, side);
  } else if (other.tagContains(tags::Platform)) {
    // Side::Down means the platform is above the player, so standing on a falling platform does no
    // harm.
    if (side == Side::Down && other.tagIs(tags::PlatformFalling)) hurt(other, false);
  } else if (other.tagContains(tags::Trap)) {
    if (invincible())
      runtime().log().info("金身=================");
    else
      hurt(other, true);
  } else if (other.tagContains(tags::Goal)) {
    if (side == Side::Sideways && other.tagIs(tags::GoalPole))
      m_PlayerMovement->ClimbFlagPole();
    else if (side == Side::Up && other.tagIs(tags::GoalBottom))
      m_PlayerMovement->JumpOffPole();
  } else if (other.tagContains(tags::SuperMushroom)) {
    GrowUp();
    runtime().destroy(other);
  }
}

// An immortal enemy hurts from whatever side it is touched and cannot be stomped. Other enemies
// are stomped from above; a plain one hurts from the side and from below, a rolling one only from
// the side.
void Player::touchEnemy(tw::GameObject& other, Side side) {
  if (other.tagIs(tags::EnemyImmortal)) {
    if (!invincible()) hurt(other, true);
    return;
  }
  const bool plain = other.tagIs(tags::Enemy);
  const bool rolling = other.tagIs(tags::EnemyRolling);
  if (side == Side::Up)
    stomp(other);
  else if (side == Side::Sideways && (plain || rolling))
    hurt(other, false);
  else if (side == Side::Down && plain)
    hurt(other, false);
}

void Player::stomp(tw::GameObject& other) {
  // The bounce comes first: an object tagged as an enemy without the component is still bounced on.
  m_PlayerMovement->StompBounce();
  if (Enemy* enemy = other.getComponent<Enemy>()) enemy->StompedByPlayer();
}

bool Player::invincible() const {
  return inventory().jinshenstate;
}

// Invincibility is tested first, so it does not use up the shield. A shield takes one hit: its
// flag is cleared and the object that hit the player is destroyed, whether enemy, trap or falling
// platform. logIt affects only the log.
void Player::hurt(tw::GameObject& other, bool logIt) {
  gamemanager& inv = inventory();
  if (inv.jinshenstate) return;
  if (inv.dunstate) {
    if (logIt) runtime().log().info("抵挡");
    inv.dunstate = false;
    runtime().destroy(other);
    // Hides the effect at once instead of at the next onFrame.
    if (dun) dun->setActive(false);
    return;
  }
  if (logIt) runtime().log().info("死亡");
  die();
}

void Player::die() {
  if (t_WorldManager)
    t_WorldManager->PlayerRespawn();
  else
    runtime().log().error("Player: no WorldManager in scene \"" + runtime().activeScene() + "\"");
}

}  // namespace game
