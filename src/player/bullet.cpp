#include "player/bullet.h"

#include "common/vocabulary.h"
#include "platform/core/game.h"
#include "platform/physics/physics2d.h"

namespace game {
namespace {

/// The one push that sends the bullet off, a continuous force applied once.
constexpr float kLaunchForceX = 1000.0f;
constexpr float kLifeSeconds = 2.0f;

}  // namespace

void zidan::describe(tw::TypeBuilder<zidan>& t) {
  t.operation("Des", &zidan::Des);
}

void zidan::onStart() {
  // The bullet is placed when fired and only then takes its direction, so it starts here.
  const tw::GameObject* player = runtime().findWithTag(tags::Player);
  const bool facingLeft = player && player->localScale().x < 0.0f;
  if (auto* body = getComponent<tw::RigidBody2D>())
    body->addForce({facingLeft ? -kLaunchForceX : kLaunchForceX, 0.0f});
  // Off the player, so it no longer follows it; a level without the object keeps it at the root.
  gameObject().setParent(runtime().find(objects::WorldStarter));
  invoke(delayedCalls::Des, kLifeSeconds);
}

void zidan::Des() {
  runtime().destroy(gameObject());
}

void zidan::onContactBegin(const tw::Contact& contact) {
  if (contact.other && contact.other->layer() == layers::BulletStopperNumber) runtime().destroy(gameObject());
}

}  // namespace game
