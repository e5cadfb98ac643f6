#pragma once
// A keyboard and controller key for an on-screen button: pressing the input action (plain or its
// joystick variant, the action name + "X360") clicks the button on the same object, as a tap would.
//
// Rules of use:
// - Lives on an object with a `tw::Button`; the click obeys the button (ignored while it is not
//   interactable or not active), so a key never does what the screen would refuse.
// - One click per press: holding the key does not repeat.

#include <string>

#include "platform/core/component_type.h"

namespace game {

class ButtonShortcut : public tw::Component {
 public:
  /// The input action that clicks the button ("Fire", "Invincible", ...).
  std::string action;

  static void describe(tw::TypeBuilder<ButtonShortcut>& t);

  void onFrame() override;
};

}  // namespace game
