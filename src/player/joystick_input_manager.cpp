#include "player/joystick_input_manager.h"

#include "common/vocabulary.h"
#include "platform/core/game.h"

namespace game {
namespace {

std::string joystickName(const std::string& name) {
  return name + actions::JoystickSuffix;
}

}  // namespace

float JoystickInputManager::GetAxisRaw(tw::GameRuntime& runtime, const std::string& name) {
  return runtime.input().engine.axisRaw(joystickName(name));
}

bool JoystickInputManager::GetButton(tw::GameRuntime& runtime, const std::string& name) {
  return runtime.input().engine.button(joystickName(name));
}

bool JoystickInputManager::GetButtonUp(tw::GameRuntime& runtime, const std::string& name) {
  return runtime.input().engine.buttonUp(joystickName(name));
}

}  // namespace game
