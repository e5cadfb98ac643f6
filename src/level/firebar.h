#pragma once
// A rotating arm of fire balls around a pivot. Ball i sits at `distanceBetweenBalls` x i from the
// pivot (ball 0 on it), as a child of the bar, so the balls turn with it. The bar starts turning the
// first frame the player is near and never stops.
//
// Rules of use:
// - The ball template is a single object (its own children would count as balls).
// - The arm is rebuilt only at start and when the count changes (`SetNumberOfBalls`, the fire-bar
//   switch), never per frame: growing copies the template beyond the last ball, shrinking removes the
//   outermost balls.

#include "platform/core/game.h"

namespace game {

class Firebar : public tw::Component {
 public:
  tw::Ref<tw::GameObject> player;
  /// Degrees per second of game time.
  float rotateSpeed = 75.0f;
  bool canMove = false;
  /// canMove switches on by itself once the player is near.
  bool canMoveAutomatic = true;
  /// Horizontal distance to the player below which it starts, units.
  float minDistanceToMove = 14.0f;
  /// One ball.
  tw::Ref<tw::GameObject> fireball;
  int32_t numberOfBalls = 0;
  /// Local offset from one ball to the next.
  tw::Vec3 distanceBetweenBalls{0.0f, 0.5f, 0.0f};

  static void describe(tw::TypeBuilder<Firebar>& t);

  void SetNumberOfBalls(int32_t count);
  void RefreshFirebar();

  void onStart() override;
  void onFrame() override;
};

}  // namespace game
