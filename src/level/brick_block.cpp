/*
 * Decides from each new contact whether a brick bumps, breaks or ignores the hit. `onContactBegin`
 * sorts the contact by the other object's tag and the side struck. The handlers raise a hit flag,
 * which the base class's `onFrame` turns into a bump, or call `BreakIntoPieces`.
 */
#include "level/brick_block.h"

#include "common/vocabulary.h"
#include "level/brick_pieces.h"
#include "platform/core/game.h"
#include "platform/physics/physics2d.h"

namespace game {

void BrickBlock::describe(tw::TypeBuilder<BrickBlock>& t) {
  t.field("brickPiece", &BrickBlock::brickPiece);
  describeBump(t);
  describeHitRequests(t);
  t.state("isFalling", &BrickBlock::isFalling);
  t.field("canBreakTop", &BrickBlock::canBreakTop);
  t.field("canBreakBottom", &BrickBlock::canBreakBottom);
  t.field("canBreakSide", &BrickBlock::canBreakSide);
  t.field("audioSource", &BrickBlock::audioSource);
  t.field("jumpBrickClip", &BrickBlock::jumpBrickClip);
  t.operation("Fall", &BrickBlock::Fall);
}

void BrickBlock::Fall() {
  gameObject().setTag(tags::PlatformFalling);
  gameObject().setLayer(runtime().settings().layer(layers::Ground));
  isFalling = true;
  if (auto* body = getComponent<tw::RigidBody2D>()) body->setBodyType(tw::BodyType::Dynamic);
}

void BrickBlock::onContactBegin(const tw::Contact& contact) {
  // A normal of (0, 1) means struck from below. A slanted one such as (0.7, 0.7) gives `None`,
  // which only the platform branch acts on.
  const ContactSide side = contactSide(contact.normal);
  const tw::GameObject& other = *contact.other;
  if (other.tagContains(tags::Player))
    hitByPlayer(side);
  else if (other.tagIs(tags::EnemyRolling))
    hitByRollingHelmet(side);
  else if (other.tagContains(tags::Platform) && (side == ContactSide::Bottom || side == ContactSide::None))
    BreakIntoPieces(gameObject(), brickPiece);
}

void BrickBlock::hitByPlayer(ContactSide side) {
  if (side == ContactSide::Bottom) {
    isBottomHitting = true;
    bumpOrBreak(canBreakBottom);
  } else if (side == ContactSide::Top && canBreakTop) {
    BreakIntoPieces(gameObject(), brickPiece);
  }
}

void BrickBlock::hitByRollingHelmet(ContactSide side) {
  if (side == ContactSide::Left)
    isLeftHitting = true;
  else if (side == ContactSide::Right)
    isRightHitting = true;
  else
    return;
  // Only left and right hits get here, so `canBreakSide` never decides a hit from above or below.
  bumpOrBreak(canBreakSide);
}

void BrickBlock::bumpOrBreak(bool breaks) {
  if (breaks)
    BreakIntoPieces(gameObject(), brickPiece);
  else
    playOnce(audioSource, jumpBrickClip);  // the bump follows from the request
}

void BrickBlock::clearSideRequests() {
  // A request lasts from the start of a contact to its next persist or end callback. Kept longer,
  // it would make `onFrame` start another bump as soon as the current one ended. `isTopHitting` is
  // left out because a brick never raises it.
  isBottomHitting = isLeftHitting = isRightHitting = false;
}

}  // namespace game
