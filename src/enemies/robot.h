#pragma once
// The robot: a walker that catches whatever walks into it (the player, or a walking enemy), puts it
// at its throw point and throws it against its own walking direction, then lowers its hands again
// after a second of real time. A rolling helmet knocks it over.
//
// Rules of use:
// - Needs an animator ("isThrowing"), a walker (`ObjectMovement`) and a child "Throw Pos".
// - Its tag ("Enemy/Robot") keeps its sides harmless; the player's own contact rules still run on the
//   same contact (a stomp bounces off it).
// - Helmets ("Enemy/Rolling") and shrunk ghosts ("Enemy/Shrinking") are not caught.

#include "enemies/enemy.h"
#include "platform/core/component_type.h"

namespace game {

class ObjectMovement;

class Robot : public Enemy {
 public:
  tw::Ref<ObjectMovement> m_ObjectMovement;
  tw::Ref<tw::GameObject> throwPos;
  /// Horizontal and vertical throw speed, units/s; the horizontal one goes against the walk.
  tw::Vec2 thrownSpeed{8.0f, 16.0f};

  static void describe(tw::TypeBuilder<Robot>& t);

  void TouchedByRollingHelmet() override { FlipAndDie(); }

  void onStart() override;
  void onContactBegin(const tw::Contact& contact) override;

 private:
  /// Puts the object at the throw point and throws it; false when it has nothing to be thrown by.
  bool throwObject(tw::GameObject& other);
  tw::Sequence HandsDownCo();
};

}  // namespace game
