/*
 * Springs traps when the player touches or enters them. Creation looks up the children, bodies and
 * renderers that some traps depend on, and holds falling and breaking pieces static. A contact or
 * trigger callback then frees bodies, drops bricks, shows spikes or starts the player's automatic
 * walk. The splitting ground is the one trap that works across steps: its trigger only prepares
 * the slide, and onStep() carries it out.
 */
#include "level/traps.h"

#include <string>

#include "common/player_test.h"
#include "common/vocabulary.h"
#include "level/brick_block.h"
#include "level/contact_side.h"
#include "platform/core/game.h"
#include "player/player_movement.h"

namespace game {
namespace {

// The message carries the child's name and the parent's path, so a failed lookup points at the
// object that was set up wrongly.
tw::GameObject& requiredChild(tw::GameObject& parent, const char* name) {
  return tw::required(parent.findChild(name), std::string("child \"") + name + "\" of " + parent.path());
}

tw::RigidBody2D& requiredBody(tw::GameObject& object) {
  return tw::required(object.getComponent<tw::RigidBody2D>(), "a RigidBody2D on " + object.path());
}

// Ignores an empty reference, and setting an already dynamic body again is harmless to the logic,
// which matters because the persisting and staying callbacks can repeat.
void makeDynamic(const tw::Ref<tw::RigidBody2D>& body) {
  if (body) body->setBodyType(tw::BodyType::Dynamic);
}

/// Drops every brick block on the object and on the active objects beneath it.
void dropBricks(const tw::GameObject& object) {
  for (BrickBlock* block : object.getComponents<BrickBlock>()) block->Fall();
  // An inactive child ends the descent, so bricks beneath it stay up even if they are marked
  // active themselves.
  for (const tw::GameObject* child : object.children())
    if (child->activeSelf()) dropBricks(*child);
}

}  // namespace

// ---- falling ground and platforms ---------------------------------------------------------------

void GroundFallingTrap::describe(tw::TypeBuilder<GroundFallingTrap>& t) {
  t.state("m_Rigidbody2D", &GroundFallingTrap::m_Rigidbody2D);
}

// Registers the inherited field again because describe() is static and each class takes a builder
// of its own type.
void PlatformFallingTrap::describe(tw::TypeBuilder<PlatformFallingTrap>& t) {
  t.state("m_Rigidbody2D", &PlatformFallingTrap::m_Rigidbody2D);
}

// Also serves PlatformFallingTrap, which inherits this and the contact callback unchanged.
void GroundFallingTrap::onCreate() {
  m_Rigidbody2D = &requiredBody(gameObject());
  // It must look like plain ground until stood on, whatever the scene gave it.
  m_Rigidbody2D->setBodyType(tw::BodyType::Static);
}

void GroundFallingTrap::onContactPersist(const tw::Contact& contact) {
  // A persisting contact: the landing step itself passes, the next one drops the piece.
  if (isPlayer(contact.other) && contactSide(contact.normal) == ContactSide::Top) makeDynamic(m_Rigidbody2D);
}

// ---- breaking platform --------------------------------------------------------------------------

void PlatformBreakingTrap::describe(tw::TypeBuilder<PlatformBreakingTrap>& t) {
  t.state("leftPlatform", &PlatformBreakingTrap::leftPlatform);
  t.state("rightPlatform", &PlatformBreakingTrap::rightPlatform);
  t.state("leftRigidbody2D", &PlatformBreakingTrap::leftRigidbody2D);
  t.state("rightRigidbody2D", &PlatformBreakingTrap::rightRigidbody2D);
  t.state("m_BoxCollider2D", &PlatformBreakingTrap::m_BoxCollider2D);
}

// The halves and their bodies come from the two named children, while the collider sits on the
// trap object itself. Both halves are held static until the trigger frees them.
void PlatformBreakingTrap::onCreate() {
  leftPlatform = &requiredChild(gameObject(), children::Left);
  rightPlatform = &requiredChild(gameObject(), children::Right);
  leftRigidbody2D = &requiredBody(*leftPlatform);
  rightRigidbody2D = &requiredBody(*rightPlatform);
  m_BoxCollider2D =
      &tw::required(getComponent<tw::BoxCollider2D>(), "a BoxCollider2D on " + gameObject().path());
  leftRigidbody2D->setBodyType(tw::BodyType::Static);
  rightRigidbody2D->setBodyType(tw::BodyType::Static);
}

// Being inside is enough; no side is tested. Repeated calls change nothing more, since the
// collider is already off and both bodies are already dynamic.
void PlatformBreakingTrap::onTriggerStay(const tw::TriggerContact& contact) {
  if (!isPlayer(contact.other)) return;
  if (m_BoxCollider2D) m_BoxCollider2D->setEnabled(false);
  makeDynamic(leftRigidbody2D);
  makeDynamic(rightRigidbody2D);
}

// ---- splitting ground ---------------------------------------------------------------------------

void GroundSplittingTrap::describe(tw::TypeBuilder<GroundSplittingTrap>& t) {
  t.field("left", &GroundSplittingTrap::left);
  t.field("right", &GroundSplittingTrap::right);
  t.state("leftMove", &GroundSplittingTrap::leftMove);
  t.state("rightMove", &GroundSplittingTrap::rightMove);
  t.state("moveDistance", &GroundSplittingTrap::moveDistance);
  t.state("MOVE_SPEED", &GroundSplittingTrap::MOVE_SPEED);
  t.state("callOnlyOne", &GroundSplittingTrap::callOnlyOne);
}

void GroundSplittingTrap::onTriggerEnter(const tw::TriggerContact& contact) {
  if (!isPlayer(contact.other) || callOnlyOne) return;
  // Latched before the halves are looked at, so the first player entry uses up the trap even when
  // a half is missing.
  callOnlyOne = true;
  // The halves come from the map, and either may be left out: the loadable object has none.
  if (!leftMove && left) {
    // `moveDistance` is shared by both halves: each writes it just before building its own mover,
    // and afterwards it holds the value of the half started last. At the default 15 units per
    // second, a 1-unit slide takes about 0.067 seconds.
    moveDistance = {-1.0f, 0.0f};
    leftMoveObject = MoveObject::CreateMoveObject3(left->position().xy(), moveDistance, MOVE_SPEED);
    leftMove = true;
  }
  if (!rightMove && right) {
    moveDistance = {1.0f, 0.0f};
    rightMoveObject = MoveObject::CreateMoveObject3(right->position().xy(), moveDistance, MOVE_SPEED);
    rightMove = true;
  }
}

// Each half has its own flag and mover, so a missing or finished half does not hold up the other.
void GroundSplittingTrap::onStep() {
  slide(left, leftMove, leftMoveObject);
  slide(right, rightMove, rightMoveObject);
}

// `moving` and `mover` are references to the component's own members, so progress and the stop
// carry over between steps. A half that no longer exists is skipped.
void GroundSplittingTrap::slide(const tw::Ref<tw::GameObject>& half, bool& moving, MoveObject& mover) {
  if (!moving || !half) return;
  const tw::Vec2 next = mover.NextPosition(runtime().time().deltaTime());
  // Sets z to 0, whatever depth the half had before.
  half->setPosition({next.x, next.y, 0.0f});
  // Tested after the move, so the last position is applied before the slide stops.
  if (mover.ReachedEnd()) moving = false;
}

// ---- falling bricks -----------------------------------------------------------------------------

void BrickFallingTrap::describe(tw::TypeBuilder<BrickFallingTrap>& t) {
  t.state("detector", &BrickFallingTrap::detector);
  t.state("brick", &BrickFallingTrap::brick);
  t.field("platformTrigger", &BrickFallingTrap::platformTrigger);
}

void BrickFallingTrap::onCreate() {
  detector = &requiredChild(gameObject(), children::Detector);
  brick = &requiredChild(gameObject(), children::Brick);
}

void BrickFallingTrap::onTriggerStay(const tw::TriggerContact& contact) {
  const tw::GameObject* other = contact.other;
  if (!other) return;
  // With the flag set, a player entering alone is turned away here. The first platform clears the
  // flag, and from then on players pass. Because this is the staying callback, a player already
  // waiting inside can still set the trap off once the platform has arrived.
  if (platformTrigger) {
    // Armed only once a platform (one carrying the player, say) has come into the area.
    if (!other->tagContains(tags::Platform)) return;
    platformTrigger = false;
  }
  if (!isPlayer(other)) return;
  // Switched off before the bricks drop, so the area stops reporting and the fall is started once.
  if (detector) detector->setActive(false);
  if (brick) dropBricks(*brick);
}

// ---- gliding platform ---------------------------------------------------------------------------

void PlatformGlidingTrap::describe(tw::TypeBuilder<PlatformGlidingTrap>&) {}

void PlatformGlidingTrap::onContactBegin(const tw::Contact& contact) {
  if (!isPlayer(contact.other) || contactSide(contact.normal) != ContactSide::Top) return;
  // The speed is read from the player's own component, so the platform has nothing to register. A
  // player object without PlayerMovement is left alone.
  if (auto* movement = contact.other->getComponent<PlayerMovement>())
    movement->AutomaticWalk(movement->glidWalkSpeedX);
}

// ---- spikes -------------------------------------------------------------------------------------

void SpikeTrap::describe(tw::TypeBuilder<SpikeTrap>& t) {
  t.state("m_SpriteRenderer", &SpikeTrap::m_SpriteRenderer);
  t.field("isHidden", &SpikeTrap::isHidden);
}

void SpikeTrap::onCreate() {
  m_SpriteRenderer =
      &tw::required(getComponent<tw::SpriteRenderer>(), "a SpriteRenderer on " + gameObject().path());
  // Written in both cases, so `isHidden` overrides whatever enabled state the scene gave the
  // renderer.
  m_SpriteRenderer->setEnabled(!isHidden);
}

// Only the sprite changes. `isHidden` stays true after the reveal, so later touches merely enable
// the renderer again.
void SpikeTrap::onContactBegin(const tw::Contact& contact) {
  if (isPlayer(contact.other) && isHidden && m_SpriteRenderer) m_SpriteRenderer->setEnabled(true);
}

}  // namespace game
