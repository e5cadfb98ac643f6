/*
 * Catches the player or a walking enemy on contact, moves it to the throw point and hands it a
 * throw velocity. onContactBegin filters by tag, throwObject picks the component that can carry
 * out the throw, and HandsDownCo times the animation. Both references come from onStart; until
 * then throwObject returns false.
 */
#include "enemies/robot.h"

#include "common/vocabulary.h"
#include "enemies/object_movement.h"
#include "platform/present/animator.h"
#include "player/player_movement.h"

namespace game {
namespace {

constexpr double kHandsUpSeconds = 1.0;

}  // namespace

void Robot::describe(tw::TypeBuilder<Robot>& t) {
  describeEnemy(t);
  t.state("m_ObjectMovement", &Robot::m_ObjectMovement);
  t.state("throwPos", &Robot::throwPos);
  t.field("thrownSpeed", &Robot::thrownSpeed);
}

void Robot::onStart() {
  m_ObjectMovement = &tw::required(getComponent<ObjectMovement>(), "an ObjectMovement");
  throwPos = &tw::required(gameObject().findChild(children::ThrowPos), "child \"Throw Pos\"");
}

void Robot::onContactBegin(const tw::Contact& contact) {
  tw::GameObject* other = contact.other;
  if (!other || other->destroyed()) return;
  // The enemy test matches every sub-tag, so the two helmet tags are excluded by name; another
  // robot, tagged "Enemy/Robot", is still caught.
  const bool catches = other->tagContains(tags::Player) ||
                       (other->tagContains(tags::Enemy) && !other->tagIs(tags::EnemyRolling) &&
                        !other->tagIs(tags::EnemyShrinking));
  if (!catches) return;
  throwObject(*other);
  startSequence(HandsDownCo());
}

bool Robot::throwObject(tw::GameObject& other) {
  if (!m_ObjectMovement || !throwPos) return false;
  // Walking left (-1) with a thrownSpeed.x of 8 gives +8, a throw to the right. A direction of 0
  // throws straight up.
  const float speedX = -(m_ObjectMovement->directionX * thrownSpeed.x);
  const tw::Vec3 at = throwPos->position();
  if (other.tagContains(tags::Player)) {
    auto* movement = other.getComponent<PlayerMovement>();
    // Tested before the move, so an object that cannot be thrown stays where it is.
    if (!movement) return false;
    other.setPosition(at);
    movement->BeThrown(speedX, thrownSpeed.y);
    return true;
  }
  auto* walker = other.getComponent<ObjectMovement>();
  if (!walker) return false;
  other.setPosition(at);
  walker->BeThrown(speedX, thrownSpeed.y);
  return true;
}

tw::Sequence Robot::HandsDownCo() {
  // Not cancelled by a second throw: the first sequence's end lowers the hands.
  auto* animator = getComponent<tw::Animator>();
  if (animator) animator->setBool(anim::isThrowing, true);
  co_await tw::waitRealSeconds(kHandsUpSeconds);
  if (animator) animator->setBool(anim::isThrowing, false);
}

}  // namespace game
