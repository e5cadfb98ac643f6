/*
 * Turns a press of the named input action, or of its joystick variant, into one click on the
 * Button beside it; an empty action switches the shortcut off.
 */
#include "flow/button_shortcut.h"

#include "common/vocabulary.h"
#include "platform/core/game.h"
#include "platform/present/ui.h"
#include "player/joystick_input_manager.h"

namespace game {

void ButtonShortcut::describe(tw::TypeBuilder<ButtonShortcut>& t) {
  t.field("action", &ButtonShortcut::action);
}

void ButtonShortcut::onFrame() {
  if (action.empty()) return;
  const tw::InputRegistry& keys = runtime().input().engine;
  if (!keys.buttonDown(action) && !keys.buttonDown(joystickName(action))) return;
  if (auto* button = getComponent<tw::Button>()) button->click();
}

}  // namespace game
