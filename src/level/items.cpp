/*
 * Launches the pick-ups when they start and removes them when an object tagged as the player
 * touches them. A coin takes its role in onStart from `collectible`; onFrame then launches the
 * popping kind once, and a touch on either kind ends in soundAndVanish. The trick items write
 * their interval into the linked eruption plane before they destroy their own object.
 */
#include "level/items.h"

#include "common/vocabulary.h"
#include "enemies/spawn_plane.h"
#include "platform/core/game.h"

namespace game {
namespace {

/// Eruption intervals the trick items set, seconds.
constexpr float kFireflowerWait = 0.5f;
constexpr float kGreenballWait = 0.1f;

// A missing clip counts as zero seconds, so a removal timed by the sound gets no delay.
float lengthOf(const tw::AudioClip* clip) {
  return clip ? static_cast<float>(clip->length) : 0.0f;
}

}  // namespace

// ---- coin -------------------------------------------------------------------------------------

void Coin::describe(tw::TypeBuilder<Coin>& t) {
  t.state("m_SpriteRenderer", &Coin::m_SpriteRenderer);
  t.state("m_BoxCollider2D", &Coin::m_BoxCollider2D);
  t.state("m_Rigidbody2D", &Coin::m_Rigidbody2D);
  t.field("collectible", &Coin::collectible);
  t.field("initialSpeed", &Coin::initialSpeed);
  t.state("callOnlyOne", &Coin::callOnlyOne);
  t.field("audioSource", &Coin::audioSource);
  t.field("coinClip", &Coin::coinClip);
}

void Coin::onStart() {
  m_SpriteRenderer = tw::optional(getComponent<tw::SpriteRenderer>());
  m_BoxCollider2D = getComponent<tw::BoxCollider2D>();
  m_Rigidbody2D = getComponent<tw::RigidBody2D>();
  const tw::ProjectSettings& settings = runtime().settings();
  gameObject().setLayer(settings.layer(collectible ? layers::Collectible : layers::Default));
  // A static body holds a coin to collect in place, while the popping coin must be dynamic for the
  // velocity set in onFrame to carry it.
  m_Rigidbody2D->setBodyType(collectible ? tw::BodyType::Static : tw::BodyType::Dynamic);
}

void Coin::onFrame() {
  if (collectible || callOnlyOne) return;
  // Raised before the launch, so later frames neither repeat the sound nor reset the velocity.
  callOnlyOne = true;
  runtime().destroy(gameObject(), lengthOf(coinClip));
  if (tw::AudioSource* source = audioSource.get(); source && coinClip) source->playOneShot(coinClip);
  m_Rigidbody2D->setVelocity(initialSpeed);
}

void Coin::onTriggerEnter(const tw::TriggerContact& contact) {
  if (contact.other->tagContains(tags::Player)) soundAndVanish();
}

void Coin::soundAndVanish() {
  // Only the sprite and the collider go now; the object lives on for the clip's length so that its
  // sound can finish.
  if (m_SpriteRenderer) m_SpriteRenderer->setEnabled(false);
  if (m_BoxCollider2D) m_BoxCollider2D->setEnabled(false);
  if (tw::AudioSource* source = audioSource.get(); source && coinClip) source->playOneShot(coinClip);
  runtime().destroy(gameObject(), lengthOf(coinClip));
}

// ---- mushroom and star ------------------------------------------------------------------------

void LaunchedItem::onStart() {
  // The body is used without a check, so the object must carry a RigidBody2D.
  m_Rigidbody2D = getComponent<tw::RigidBody2D>();
  m_Rigidbody2D->setVelocity(initialVelocity);
}

void Starman::onContactBegin(const tw::Contact& contact) {
  if (contact.other->tagContains(tags::Player)) runtime().destroy(gameObject());
}

// ---- trick items ------------------------------------------------------------------------------

void Fireflower::describe(tw::TypeBuilder<Fireflower>& t) {
  t.field("m_EruptionPlane", &Fireflower::m_EruptionPlane);
}

void Fireflower::onContactBegin(const tw::Contact& contact) {
  if (!contact.other->tagContains(tags::Player)) return;
  if (EruptionPlane* plane = m_EruptionPlane.get()) {
    plane->active = true;
    plane->wait = kFireflowerWait;
  }
  runtime().destroy(gameObject());
}

void Greenball::describe(tw::TypeBuilder<Greenball>& t) {
  t.field("m_EruptionPlane", &Greenball::m_EruptionPlane);
}

void Greenball::onContactBegin(const tw::Contact& contact) {
  if (!contact.other->tagContains(tags::Player)) return;
  // Only the interval changes; unlike Fireflower, this leaves `active` alone, so a plane that is
  // switched off stays off.
  if (EruptionPlane* plane = m_EruptionPlane.get()) plane->wait = kGreenballWait;
  runtime().destroy(gameObject());
}

}  // namespace game
