/*
 * Builds an arm of ball copies and turns it. `RefreshFirebar` compares the active objects beneath
 * the bar with `numberOfBalls` and adds or destroys the difference, at start and on each
 * `SetNumberOfBalls`. `onFrame` then rotates only the bar's own object.
 */
#include "level/firebar.h"

#include <cmath>
#include <vector>

#include "common/vocabulary.h"

namespace game {
namespace {

/// The object and its active objects beneath it, depth-first, the object first.
void listActive(tw::GameObject& object, std::vector<tw::GameObject*>& out) {
  out.push_back(&object);
  // An inactive child is left out together with everything beneath it, so it does not count as a
  // ball.
  for (tw::GameObject* child : object.children())
    if (child->activeSelf()) listActive(*child, out);
}

}  // namespace

void Firebar::describe(tw::TypeBuilder<Firebar>& t) {
  t.state("player", &Firebar::player);
  t.field("rotateSpeed", &Firebar::rotateSpeed);
  t.field("canMove", &Firebar::canMove);
  t.field("canMoveAutomatic", &Firebar::canMoveAutomatic);
  t.field("minDistanceToMove", &Firebar::minDistanceToMove);
  t.field("fireball", &Firebar::fireball);
  t.field("numberOfBalls", &Firebar::numberOfBalls);
  t.field("distanceBetweenBalls", &Firebar::distanceBetweenBalls);
  t.operation("SetNumberOfBalls", &Firebar::SetNumberOfBalls);
  t.operation("RefreshFirebar", &Firebar::RefreshFirebar);
}

void Firebar::onStart() {
  player = tw::optional(runtime().findWithTag(tags::Player));
  RefreshFirebar();
}

void Firebar::SetNumberOfBalls(int32_t count) {
  numberOfBalls = count;
  RefreshFirebar();
}

void Firebar::RefreshFirebar() {
  std::vector<tw::GameObject*> arm;
  listActive(gameObject(), arm);
  // The bar itself is `arm[0]` and is not counted. With 5 balls present and 2 wanted, entries 5, 4
  // and 3 are destroyed.
  const int32_t present = static_cast<int32_t>(arm.size()) - 1;
  if (numberOfBalls > present) {
    // The template is required only when the arm has to grow.
    tw::GameObject& ball = tw::required(fireball.get(), "fireball");
    // With 2 balls present, 5 wanted and an offset of 0.5 in y, the new ones sit at 1.0, 1.5 and
    // 2.0.
    for (int32_t i = present; i < numberOfBalls; ++i) {
      tw::GameObject& copy = runtime().instantiate(ball, &gameObject());
      copy.setLocalRotation(0.0f);
      copy.setLocalPosition(distanceBetweenBalls * static_cast<float>(i));
    }
  }
  // The outermost balls go first; the bar itself never does.
  for (int32_t i = present; i > numberOfBalls && i >= 1; --i) runtime().destroy(*arm[static_cast<size_t>(i)]);
}

void Firebar::onFrame() {
  // Only the horizontal distance counts, and once `canMove` is on it is no longer checked.
  if (!canMove && canMoveAutomatic && player &&
      std::abs(player->position().x - gameObject().position().x) <= minDistanceToMove) {
    canMove = true;  // it starts turning next frame
    return;
  }
  if (canMove)
    gameObject().setLocalRotation(gameObject().localRotation() + rotateSpeed * runtime().time().deltaTime());
}

}  // namespace game
