/*
 * The kinds react in contact, trigger and stomp callbacks, but the bullet death of Ghost is spread
 * over frames: hitByBullet stops interaction and sets idle, and onFrame then calls flyOffStep
 * until that destroys the object. Derived kinds replace single pieces of this, so an onFrame
 * override has to call Ghost::onFrame to keep the fly-off running. SealGhost and FlyingBoone
 * derive from Enemy directly and have no fly-off.
 */
#include "enemies/ghosts.h"

#include <algorithm>
#include <cmath>

#include "common/vocabulary.h"
#include "enemies/object_movement.h"
#include "platform/core/game.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "platform/present/audio_source.h"
#include "platform/present/rendering.h"
#include "player/merged_input.h"

namespace game {
namespace {

// The fly-off: heights it heads for and the heights that end each phase, and the lerp rates.
constexpr float kFlyOffTop = 2.0f;
// The end marks lie 0.1 short of the targets because a step normally covers just a fraction of the
// remaining gap, so the height may creep towards 2 or -4 without ever equalling it.
constexpr float kFlyOffTopReached = 1.9f;
constexpr float kFlyOffBottom = -4.0f;
constexpr float kFlyOffBottomReached = -3.9f;
constexpr float kRiseRate = 8.0f;
constexpr float kSinkRate = 7.0f;
constexpr float kFallingGravity = 2.0f;

tw::Vec3 lerp(tw::Vec3 from, tw::Vec3 to, float t) {
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}

}  // namespace

// The caller keeps `up` between frames, since it is the only record of the phase. An unparented
// ghost that starts above the top, say at height 5, moves down towards 2 in its first step, still
// passes the 1.9 test and goes straight on to sinking.
bool flyOffStep(tw::Component& ghost, bool& up) {
  tw::GameObject& object = ghost.gameObject();
  tw::GameRuntime& rt = ghost.runtime();
  const float dt = rt.time().deltaTime();
  const tw::Vec3 local = object.localPosition();
  // The target takes the local x and z as world values, as the fly-off always has.
  const float height = up ? kFlyOffTop : kFlyOffBottom;
  // With a frame of 0.02 s the rise covers 0.16 of the gap, so from height 0 it reaches 0.32. A
  // long frame of 0.2 s would give 1.6; the cap at 1 lands on the target instead of overshooting
  // it.
  const float t = std::min(dt * (up ? kRiseRate : kSinkRate), 1.0f);
  object.setPosition(lerp(object.position(), {local.x, height, local.z}, t));
  if (up) {
    if (object.localPosition().y >= kFlyOffTopReached) up = false;
    return false;
  }
  if (object.localPosition().y > kFlyOffBottomReached) return false;
  rt.log().info("销毁");
  rt.destroy(object);
  return true;
}

// ---- Ghost --------------------------------------------------------------------------------------

void Ghost::describe(tw::TypeBuilder<Ghost>& t) {
  describeGhost(t);
  t.field("stompedDuration", &Ghost::stompedDuration);
  t.operation("die", &Ghost::die);
}

void Ghost::GrowUp() {
  isGrowing = true;
  if (auto* animator = tw::optional(getComponent<tw::Animator>())) animator->setTrigger(anim::growing);
}

void Ghost::die() {
  StopInteraction();
  // Same delay as a stomp, but without the "stomping" trigger.
  runtime().destroy(gameObject(), stompedDuration);
}

void Ghost::StompedByPlayer() {
  isBeingStomped = true;
  squash();
  isBeingStomped = false;
}

void Ghost::squash() {
  // A stomp is repeated while the contact lasts; switching the own colliders off ends that
  // contact.
  StopInteraction();
  if (auto* animator = tw::optional(getComponent<tw::Animator>())) animator->setTrigger(anim::stomping);
  runtime().destroy(gameObject(), stompedDuration);
}

void Ghost::onFrame() {
  if (idle) flyOffStep(*this, up);
}

void Ghost::onContactBegin(const tw::Contact& contact) {
  if (!contact.other || contact.other->destroyed()) return;
  tw::GameObject& other = *contact.other;
  if (other.tagContains(tags::SuperMushroom)) {
    GrowUp();
    runtime().destroy(other);
  } else if (other.tagIs(tags::Bullet)) {
    hitByBullet(other);
  }
}

void Ghost::hitByBullet(tw::GameObject& bullet) {
  runtime().log().info("撞到子弹");
  runtime().destroy(bullet);
  // The ghost outlives this call by the length of the fly-off, so its own audio source can play
  // the sound.
  if (auto* source = tw::optional(getComponent<tw::AudioSource>())) source->play();
  // Freezing the body and disabling its colliders keeps physics from working against the positions
  // that flyOffStep sets.
  StopInteraction();
  idle = true;
}

// ---- RocketGhost --------------------------------------------------------------------------------

void RocketGhost::describe(tw::TypeBuilder<RocketGhost>& t) {
  describeGhost(t);
  t.field("stompedDuration", &RocketGhost::stompedDuration);
}

void RocketGhost::hitByBullet(tw::GameObject& bullet) {
  runtime().log().info("撞到子弹");
  runtime().destroy(gameObject());
  runtime().destroy(bullet);
}

// ---- SpikedGhost --------------------------------------------------------------------------------

void SpikedGhost::describe(tw::TypeBuilder<SpikedGhost>& t) {
  describeGhost(t);
  t.state("player", &SpikedGhost::player);
  t.field("canJump", &SpikedGhost::canJump);
  t.field("canJumpAutomatic", &SpikedGhost::canJumpAutomatic);
  t.field("minDistanceToJump", &SpikedGhost::minDistanceToJump);
  t.field("jumpSpeed", &SpikedGhost::jumpSpeed);
  t.state("jumpButtonHeld", &SpikedGhost::jumpButtonHeld);
}

void SpikedGhost::onCreate() {
  // Without a player in the scene it never jumps on its own.
  player = tw::optional(runtime().findWithTag(tags::Player));
  m_ObjectMovement = &tw::required(getComponent<ObjectMovement>(), "an ObjectMovement");
}

void SpikedGhost::onFrame() {
  ObjectMovement* walker = m_ObjectMovement.get();
  // Arming needs ground under the walker and ignores height: a ghost at x 10 with a distance of 3
  // arms for a player anywhere from x 7 to 13.
  if (!canJump && canJumpAutomatic && player && walker && walker->isGrounded &&
      std::fabs(player->position().x - gameObject().position().x) <= minDistanceToJump)
    canJump = true;
  jumpButtonHeld = mergedInput::button(runtime(), actions::Jump);
  if (canJump && jumpButtonHeld && walker) {
    // Each arming pays for one jump; otherwise a held button would restart it every frame in the
    // air. With canJumpAutomatic it can arm again once grounded near the player, so holding the
    // button repeats the jumps.
    canJump = false;
    walker->AutomaticJump(jumpSpeed.x, jumpSpeed.y);
  }
  Ghost::onFrame();
}

// ---- SealGhost ----------------------------------------------------------------------------------

void SealGhost::describe(tw::TypeBuilder<SealGhost>& t) {
  describeEnemy(t);
  t.state("isFlying", &SealGhost::isFlying);
  t.field("force", &SealGhost::force);
}

void SealGhost::onTriggerEnter(const tw::TriggerContact& contact) {
  if (contact.other && contact.other->tagContains(tags::Player)) isFlying = true;
}

void SealGhost::onStep() {
  if (!isFlying) return;
  // Added per physics step, so the climb does not depend on the frame rate. The body is looked up
  // only once flying, so a missing one goes unnoticed until then.
  tw::required(getComponent<tw::RigidBody2D>(), "a RigidBody2D").addForce({0.0f, force});
}

// ---- FlyingBoone --------------------------------------------------------------------------------

void FlyingBoone::describe(tw::TypeBuilder<FlyingBoone>& t) {
  describeEnemy(t);
  t.field("fellVelocity", &FlyingBoone::fellVelocity);
}

void FlyingBoone::StompedByPlayer() {
  // Nothing is destroyed or frozen here: the body has to stay free to fall on its new layer.
  gameObject().setLayer(runtime().settings().layer(layers::FallingToKillPlane));
  if (auto* sprite = tw::optional(getComponent<tw::SpriteRenderer>()))
    sprite->sortingLayerName = sortingLayers::ForegroundEffect;
  isBeingStomped = true;
  if (auto* animator = tw::optional(getComponent<tw::Animator>())) animator->setTrigger(anim::falling);
  if (auto* body = tw::optional(getComponent<tw::RigidBody2D>())) {
    body->setVelocity(body->velocity() + fellVelocity);
    // The added velocity alone gives a hop; this gravity scale turns it into a fall, whatever
    // scale it flew with.
    body->setGravityScale(kFallingGravity);
  }
  isBeingStomped = false;
}

void FlyingBoone::onTriggerEnter(const tw::TriggerContact& contact) {
  if (!contact.other || !contact.other->tagIs(tags::Bullet)) return;
  runtime().log().info("撞到子弹");
  runtime().destroy(gameObject());
  runtime().destroy(*contact.other);
}

}  // namespace game
