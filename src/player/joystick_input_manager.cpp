/*
 * Each query builds the joystick name with joystickName and asks the engine's input for it, so the
 * plain action is never consulted here.
 */
#include "player/joystick_input_manager.h"

#include "common/vocabulary.h"
#include "platform/core/game.h"

namespace game {

std::string joystickName(std::string_view action) {
  // Copied because a view cannot be appended to; the caller's text stays unchanged.
  std::string name(action);
  name += actions::JoystickSuffix;
  return name;
}

float JoystickInputManager::GetAxisRaw(tw::GameRuntime& runtime, std::string_view name) {
  return runtime.input().engine.axisRaw(joystickName(name));
}

bool JoystickInputManager::GetButton(tw::GameRuntime& runtime, std::string_view name) {
  return runtime.input().engine.button(joystickName(name));
}

bool JoystickInputManager::GetButtonUp(tw::GameRuntime& runtime, std::string_view name) {
  return runtime.input().engine.buttonUp(joystickName(name));
}

}  // namespace game
