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

/// The joystick variant's name of an action. The game's action names are short enough to be kept in the
/// string itself, so asking for one every frame allocates nothing.
std::string joystickName(std::string_view action);

}  // namespace game
