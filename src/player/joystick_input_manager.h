#pragma once
// Reads the joystick variant of an input action: the engine action named the action plus "X360".

#include <string>
#include <string_view>

namespace tw {
class GameRuntime;
}

namespace game {

class JoystickInputManager {
 public:
  JoystickInputManager() = delete;

  /// The raw value (-1 to 1) of the engine axis `name` + "X360".
  static float GetAxisRaw(tw::GameRuntime& runtime, std::string_view name);
  /// The engine button `name` + "X360" is held this frame.
  static bool GetButton(tw::GameRuntime& runtime, std::string_view name);
  /// The engine button `name` + "X360" was released this frame.
  static bool GetButtonUp(tw::GameRuntime& runtime, std::string_view name);
};

/// The joystick variant's name of an action, put together where it stands: the player's input asks
/// for a few of them every frame.
class JoystickName {
 public:
  explicit JoystickName(std::string_view action);
  JoystickName(const JoystickName&) = delete;
  JoystickName& operator=(const JoystickName&) = delete;
  std::string_view view() const { return view_; }

 private:
  char local_[48];
  std::string long_;  // a name too long for local_
  std::string_view view_;
};

}  // namespace game
