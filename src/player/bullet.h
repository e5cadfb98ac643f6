#pragma once
// The player's bullet, the loadable object "zidan" fired by the bullet button: it flies the way the
// player faces when it starts, leaves the player behind, and is gone after two seconds of game time or
// at once on touching an object of layer number 9. Enemies that it touches decide for themselves
// (they know it by its tag "zidan").
//
// Rules of use:
// - The object needs a dynamic RigidBody2D (its mass sets the speed the one push gives) and a
//   collider; the firing code places it under "zidancreate" before it starts.

#include "platform/core/component_type.h"

namespace game {

class zidan : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<zidan>& t);

  /// Destroys the bullet; asked for 2 s after it starts.
  void Des();

  void onStart() override;
  void onContactBegin(const tw::Contact& contact) override;
};

}  // namespace game
