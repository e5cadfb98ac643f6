/*
 * Runs a block that reacts to enemies instead of the player. Solid contacts raise a bump request
 * for the side that was struck. A block that starts invisible first waits as a trigger area with
 * its box collider off; a qualifying enemy entering the area brings back the sprite and the box,
 * and solid contacts take over from there.
 */
#include "level/used_block.h"

#include "common/vocabulary.h"
#include "level/contact_side.h"
#include "platform/core/game.h"

namespace game {
namespace {

/// Reach of the hidden block's sensor, units.
constexpr float kSensorRadius = 0.75f;

}  // namespace

void UsedBlock::describe(tw::TypeBuilder<UsedBlock>& t) {
  describeBump(t);
  describeHitRequests(t);
  t.field("onlyRollingTrigger", &UsedBlock::onlyRollingTrigger);
  t.field("invisibility", &UsedBlock::invisibility);
  t.field("audioSource", &UsedBlock::audioSource);
  t.field("jumpBlockClip", &UsedBlock::jumpBlockClip);
}

void UsedBlock::onCreate() {
  if (invisibility) hide();
}

// The box is disabled so that nothing collides with the hidden block; the added circle is a
// trigger and only reports who comes near.
void UsedBlock::hide() {
  gameObject().setLayer(runtime().settings().layer(layers::EnemyDetector));
  m_SpriteRenderer = tw::optional(getComponent<tw::SpriteRenderer>());
  if (m_SpriteRenderer) m_SpriteRenderer->setEnabled(false);
  m_BoxCollider2D = getComponent<tw::BoxCollider2D>();
  if (m_BoxCollider2D) m_BoxCollider2D->setEnabled(false);
  m_CircleCollider2D = gameObject().addComponent<tw::CircleCollider2D>();
  m_CircleCollider2D->setRadius(kSensorRadius);
  m_CircleCollider2D->setTrigger(true);
}

// Undoes hide() and retires the sensor. Clearing `invisibility` also makes onTriggerEnter() ignore
// any later entry.
void UsedBlock::reveal() {
  gameObject().setLayer(runtime().settings().layer(layers::Ground));
  invisibility = false;
  if (m_SpriteRenderer) m_SpriteRenderer->setEnabled(true);
  if (m_BoxCollider2D) m_BoxCollider2D->setEnabled(true);
  if (m_CircleCollider2D) m_CircleCollider2D->setEnabled(false);
}

void UsedBlock::onTriggerEnter(const tw::TriggerContact& contact) {
  const tw::GameObject& other = *contact.other;
  if (!other.tagContains(tags::Enemy) || !invisibility) return;
  // The first test accepts any tag containing the enemy word, this one needs an exact match. With
  // `onlyRollingTrigger` set, other enemies pass without revealing the block.
  if (onlyRollingTrigger && !other.tagIs(tags::EnemyRolling)) return;
  reveal();
}

void UsedBlock::onContactBegin(const tw::Contact& contact) {
  if (!contact.other->tagContains(tags::Enemy)) return;
  // Sides and underside play the sound along with their request; an enemy on top is recorded
  // silently.
  switch (contactSide(contact.normal)) {
    case ContactSide::Bottom:
      playOnce(audioSource, jumpBlockClip);
      isBottomHitting = true;
      break;
    case ContactSide::Left:
      playOnce(audioSource, jumpBlockClip);
      isLeftHitting = true;
      break;
    case ContactSide::Right:
      playOnce(audioSource, jumpBlockClip);
      isRightHitting = true;
      break;
    case ContactSide::Top:
      isTopHitting = true;  // never starts a bump
      break;
    case ContactSide::None:
      break;
  }
}

// Withdraws the request while the enemy is still touching, so one contact does not keep asking for
// bumps.
void UsedBlock::onContactPersist(const tw::Contact& contact) {
  if (contact.other->tagContains(tags::Enemy)) clearHitRequests();
}

void UsedBlock::onContactEnd(const tw::Contact& contact) {
  if (contact.other->tagContains(tags::Enemy)) clearHitRequests();
}

}  // namespace game
