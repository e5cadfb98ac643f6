#include "player/joystick_input_manager.h"

#include <cstring>

#include "common/vocabulary.h"
#include "platform/core/game.h"

namespace game {

JoystickName::JoystickName(std::string_view action) {
  const std::string_view suffix = actions::JoystickSuffix;
  if (action.size() + suffix.size() <= sizeof local_) {
    std::memcpy(local_, action.data(), action.size());
    std::memcpy(local_ + action.size(), suffix.data(), suffix.size());
    view_ = {local_, action.size() + suffix.size()};
  } else {
    long_.append(action).append(suffix);
    view_ = long_;
  }
}

float JoystickInputManager::GetAxisRaw(tw::GameRuntime& runtime, std::string_view name) {
  return runtime.input().engine.axisRaw(JoystickName(name).view());
}

bool JoystickInputManager::GetButton(tw::GameRuntime& runtime, std::string_view name) {
  return runtime.input().engine.button(JoystickName(name).view());
}

bool JoystickInputManager::GetButtonUp(tw::GameRuntime& runtime, std::string_view name) {
  return runtime.input().engine.buttonUp(JoystickName(name).view());
}

}  // namespace game
