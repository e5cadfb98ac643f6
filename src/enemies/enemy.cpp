/*
 * Effects that enemy kinds call from their reactions: a fall out of the level, and a pair that
 * suspends and restores physical presence. Body, sprite and animator are looked up at each call
 * and skipped when absent.
 */
#include "enemies/enemy.h"

#include "common/vocabulary.h"
#include "platform/core/game.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "platform/present/rendering.h"

namespace game {
namespace {

/// Vertical speed a flipped enemy is given on top of what it had, units/s.
constexpr tw::Vec2 kFlipHop{0.0f, 3.0f};

}  // namespace

void Enemy::FlipAndDie() {
  gameObject().setLayer(runtime().settings().layer(layers::FallingToKillPlane));
  if (auto* sprite = getComponent<tw::SpriteRenderer>())
    sprite->sortingLayerName = sortingLayers::ForegroundEffect;
  if (auto* animator = getComponent<tw::Animator>()) animator->setTrigger(anim::flipping);
  // Added, not set: an enemy falling at -2 leaves at 1, and sideways speed is kept.
  if (auto* body = getComponent<tw::RigidBody2D>()) body->setVelocity(body->velocity() + kFlipHop);
}

void Enemy::StopInteraction() {
  if (auto* body = getComponent<tw::RigidBody2D>()) body->setConstraints(true, true, true);
  switchOwnColliders(false);
}

void Enemy::ResumeInteraction() {
  if (auto* body = getComponent<tw::RigidBody2D>()) body->setConstraints(false, false, true);
  switchOwnColliders(true);
}

void Enemy::switchOwnColliders(bool on) {
  // Switching on includes colliders that were already off before StopInteraction.
  for (tw::Collider* collider : gameObject().getComponents<tw::Collider>()) collider->setEnabled(on);
}

}  // namespace game
