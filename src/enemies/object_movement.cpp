/*
 * Drives a walker through its rigid body: onFrame decides whether it may move and whether it is
 * grounded, and onStep turns that into velocity, with currentSpeedX as the speed and directionX as
 * its sign. AutomaticJump and BeThrown clear the velocity and leave a request that the next onStep
 * applies. That step also sets resetSpeed, which brings the normal speeds back at a later grounded
 * step. onCreate has to run first, as it finds the body and builds the ground probes.
 */
#include "enemies/object_movement.h"

#include <cmath>

#include "common/vocabulary.h"
#include "platform/core/game.h"

namespace game {
namespace {

/// How far below the walker's centre the ground probes sit, units.
constexpr float kGroundCheckDepth = 0.15f;

const tw::Vec2 kUp{0.0f, 1.0f};
const tw::Vec2 kLeft{-1.0f, 0.0f};
const tw::Vec2 kRight{1.0f, 0.0f};

}  // namespace

void ObjectMovement::describe(tw::TypeBuilder<ObjectMovement>& t) {
  t.state("m_Rigidbody2D", &ObjectMovement::m_Rigidbody2D);
  t.state("m_BoxCollider2D", &ObjectMovement::m_BoxCollider2D);
  t.state("player", &ObjectMovement::player);
  t.field("canFlip", &ObjectMovement::canFlip);
  t.field("canMove", &ObjectMovement::canMove);
  t.field("canMoveAutomatic", &ObjectMovement::canMoveAutomatic);
  t.field("minDistanceToMove", &ObjectMovement::minDistanceToMove);
  t.field("directionX", &ObjectMovement::directionX);
  t.field("normalSpeed", &ObjectMovement::normalSpeed);
  t.field("initialSpeed", &ObjectMovement::initialSpeed);
  t.state("currentSpeedX", &ObjectMovement::currentSpeedX);
  t.state("currentSpeedY", &ObjectMovement::currentSpeedY);
  t.state("automaticJumpSpeedX", &ObjectMovement::automaticJumpSpeedX);
  t.state("automaticJumpSpeedY", &ObjectMovement::automaticJumpSpeedY);
  t.state("beThrownSpeedX", &ObjectMovement::beThrownSpeedX);
  t.state("beThrownSpeedY", &ObjectMovement::beThrownSpeedY);
  t.state("isAutomaticJump", &ObjectMovement::isAutomaticJump);
  t.state("isBeThrown", &ObjectMovement::isBeThrown);
  t.state("resetSpeed", &ObjectMovement::resetSpeed);
  t.state("m_GroundCheck1", &ObjectMovement::m_GroundCheck1);
  t.state("m_GroundCheck2", &ObjectMovement::m_GroundCheck2);
  t.field("isGrounded", &ObjectMovement::isGrounded);
  t.field("GroundLayers", &ObjectMovement::GroundLayers);

  t.operation("SetDirectionX", &ObjectMovement::SetDirectionX);
  t.operation("ResetSpeed", &ObjectMovement::ResetSpeed);
  t.operation("SetCurrentSpeed", &ObjectMovement::SetCurrentSpeed);
  t.operation("AutomaticJump", &ObjectMovement::AutomaticJump);
  t.operation("BeThrown", &ObjectMovement::BeThrown);
}

// ---- creation ---------------------------------------------------------------------------------

void ObjectMovement::onCreate() {
  // Adds to the layers configured on the object instead of replacing them.
  GroundLayers.bits |=
      tw::layerMask(runtime(), {layers::Ground, layers::MovingPlatform, layers::NonPlayerDetector}).bits;
  m_BoxCollider2D = getComponent<tw::BoxCollider2D>();
  m_Rigidbody2D = getComponent<tw::RigidBody2D>();
  // With canMove false, onStep leaves this velocity alone; once it is true, the horizontal part is
  // overwritten every step.
  m_Rigidbody2D->setVelocity(initialSpeed);
  player = tw::optional(runtime().findWithTag(tags::Player));
  if (canFlip) OrientSprite();
  currentSpeedX = normalSpeed.x;
  currentSpeedY = normalSpeed.y;
  createGroundChecks();
}

void ObjectMovement::createGroundChecks() {
  // The box width is used as a world distance: neither the scale nor the collider offset applies.
  const float halfWidth = 0.5f * m_BoxCollider2D->size.x;
  const tw::Vec3 here = gameObject().position();
  tw::GameObject& left = runtime().createObject(children::GroundCheck1, &gameObject());
  // A box 1 wide on a walker at (3, 2) puts the probes at (2.5, 1.85) and (3.5, 1.85). As children
  // they then travel with the walker.
  left.setPosition(here + tw::Vec3(-halfWidth, -kGroundCheckDepth, 0.0f));
  tw::GameObject& right = runtime().createObject(children::GroundCheck2, &gameObject());
  right.setPosition(here + tw::Vec3(halfWidth, -kGroundCheckDepth, 0.0f));
  m_GroundCheck1 = &left;
  m_GroundCheck2 = &right;
}

// ---- each frame -------------------------------------------------------------------------------

void ObjectMovement::onFrame() {
  wakeNearPlayer();
  testGround();
}

void ObjectMovement::wakeNearPlayer() {
  // Waking is one way: this method never clears canMove, so a walker that has started keeps going
  // when the player leaves.
  if (canMove || !canMoveAutomatic) return;
  tw::GameObject* target = player.get();
  if (!target) return;
  if (std::fabs(target->position().x - gameObject().position().x) <= minDistanceToMove) canMove = true;
}

// One probe over ground is enough, so a walker half over an edge still counts as grounded. It also
// makes no difference that mirroring the sprite swaps the probes.
void ObjectMovement::testGround() {
  isGrounded = tw::overlapsPoint(runtime(), m_GroundCheck1->position().xy(), GroundLayers);
  if (!isGrounded) isGrounded = tw::overlapsPoint(runtime(), m_GroundCheck2->position().xy(), GroundLayers);
}

// ---- each physics step ------------------------------------------------------------------------

void ObjectMovement::onStep() {
  tw::RigidBody2D& body = *m_Rigidbody2D;
  // The vertical part is passed through, so gravity and jumps keep working.
  if (canMove) body.setVelocity({currentSpeedX * directionX, body.velocity().y});
  // Tested before the requests below, so a jump or throw applied in this step is not cancelled by
  // the ground it starts from until the next step at the earliest.
  if (resetSpeed && isGrounded) {
    ResetSpeed();
    resetSpeed = false;
  }
  if (isAutomaticJump) {
    // Takes effect one step later, as the horizontal velocity was written above. With normal speed
    // 2, direction 1 and AutomaticJump(5, 10), this step gives (2, 10) and the next moves at 5.
    currentSpeedX = automaticJumpSpeedX;
    body.setVelocity({body.velocity().x, automaticJumpSpeedY});
    isAutomaticJump = false;
    resetSpeed = true;
  }
  // Handled after the jump, so when both are pending the throw's speeds win.
  if (isBeThrown) {
    currentSpeedX = beThrownSpeedX;
    body.setVelocity({body.velocity().x, beThrownSpeedY});
    isBeThrown = false;
    resetSpeed = true;
  }
}

// ---- contacts ---------------------------------------------------------------------------------

void ObjectMovement::onContactBegin(const tw::Contact& contact) {
  const bool side = contact.normal == kRight || contact.normal == kLeft;
  const bool landing = contact.normal == kUp;
  const tw::GameObject& other = *contact.other;
  // Other objects, the player included unless so tagged, neither turn the walker nor make it hop.
  if (!other.tagContains(tags::Platform) && !other.tagIs(tags::GoalBottom)) return;
  // A nonzero currentSpeedY makes the walker hop on every landing; 0 just stops its vertical
  // motion.
  if (landing && canMove) m_Rigidbody2D->setVelocity({m_Rigidbody2D->velocity().x, currentSpeedY});
  if (side) {
    // The turn shows in the velocity at the next onStep, and only while canMove is set.
    directionX = -directionX;
    if (canFlip) OrientSprite();
  }
}

// ---- operations -------------------------------------------------------------------------------

void ObjectMovement::ResetSpeed() {
  currentSpeedX = normalSpeed.x;
  currentSpeedY = normalSpeed.y;
}

// Lasts until ResetSpeed runs or a jump or throw replaces the horizontal part; it does not request
// a reset itself.
void ObjectMovement::SetCurrentSpeed(float velocityX, float velocityY) {
  currentSpeedX = velocityX;
  currentSpeedY = velocityY;
}

void ObjectMovement::AutomaticJump(float velocityX, float velocityY) {
  m_Rigidbody2D->setVelocity({0.0f, 0.0f});
  // The sign is dropped because the walker jumps the way it already heads: -5 and 5 both give
  // speed 5 along directionX.
  automaticJumpSpeedX = std::fabs(velocityX);
  automaticJumpSpeedY = velocityY;
  isAutomaticJump = true;
}

void ObjectMovement::BeThrown(float velocityX, float velocityY) {
  m_Rigidbody2D->setVelocity({0.0f, 0.0f});
  // Unlike a jump, a throw picks the heading: BeThrown(-4, 6) sets directionX to -1 and the speed
  // to 4. A zero velocityX, a throw straight up, keeps the old heading.
  if (velocityX != 0.0f) directionX = velocityX > 0.0f ? 1.0f : -1.0f;
  beThrownSpeedX = std::fabs(velocityX);
  beThrownSpeedY = velocityY;
  isBeThrown = true;
}

// Heading right mirrors the sprite, heading left shows it unmirrored, and 0 changes nothing. The
// whole scale is replaced, so a walker with canFlip loses any other size it was given.
void ObjectMovement::OrientSprite() {
  if (directionX > 0.0f)
    gameObject().setLocalScale({-1.0f, 1.0f, 1.0f});
  else if (directionX < 0.0f)
    gameObject().setLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace game
