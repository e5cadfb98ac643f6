#pragma once
// Reads the joystick variant of an input action: the engine action named the action plus "X360".

#include <string>

namespace tw {
class GameRuntime;
}

namespace game {

class JoystickInputManager {
 public:
  JoystickInputManager() = delete;

  /// The raw value (-1 to 1) of the engine axis `name` + "X360".
  static float GetAxisRaw(tw::GameRuntime& runtime, const std::string& name);
  /// The engine button `name` + "X360" is held this frame.
  static bool GetButton(tw::GameRuntime& runtime, const std::string& name);
  /// The engine button `name` + "X360" was released this frame.
  static bool GetButtonUp(tw::GameRuntime& runtime, const std::string& name);
};

}  // namespace game
