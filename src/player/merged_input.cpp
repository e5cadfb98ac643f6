/*
 * The button queries ask the on-screen controls, then the joystick, then the engine's own input,
 * and stop at the first that answers true; axisRaw has to read all three, because it returns their
 * sum.
 */
#include "player/merged_input.h"

#include "platform/core/game.h"
#include "player/joystick_input_manager.h"

namespace game::mergedInput {

float axisRaw(tw::GameRuntime& rt, std::string_view name) {
  return rt.input().onScreen.axisRaw(name) + JoystickInputManager::GetAxisRaw(rt, name) +
         rt.input().engine.axisRaw(name);
}

bool button(tw::GameRuntime& rt, std::string_view name) {
  return rt.input().onScreen.button(name) || JoystickInputManager::GetButton(rt, name) ||
         rt.input().engine.button(name);
}

bool buttonUp(tw::GameRuntime& rt, std::string_view name) {
  return rt.input().onScreen.buttonUp(name) || JoystickInputManager::GetButtonUp(rt, name) ||
         rt.input().engine.buttonUp(name);
}

}  // namespace game::mergedInput
