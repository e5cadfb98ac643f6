#pragma once
// Named axes and buttons.
//
// Two registries share one shape: the engine's input (keyboard and controllers through the project's
// bindings; a controller's actions carry the suffix "X360") and the on-screen virtual controls. Devices
// and scripts write raw states at any time; `beginFrame` (first thing in a frame) turns them into this
// frame's held, pressed and released answers, so every component of a frame reads the same values.

#include <map>
#include <string>

namespace tw {

class InputRegistry {
 public:
  /// Raw axis value, -1 to 1; 0 for an axis never set.
  float axisRaw(const std::string& name) const;
  /// Held during this frame.
  bool button(const std::string& name) const;
  /// Pressed at some moment since the previous frame.
  bool buttonDown(const std::string& name) const;
  /// Released at some moment since the previous frame.
  bool buttonUp(const std::string& name) const;

  // Writers (devices, on-screen controls, input scripts).
  void setAxis(const std::string& name, float value) { pendingAxes_[name] = value; }
  void press(const std::string& name);
  void release(const std::string& name);
  /// Releases every held button and centres every axis (focus lost, pause of the device).
  void releaseAll();

  /// Freezes the pending writes into this frame's answers.
  void beginFrame();

 private:
  struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct PendingButton {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  std::map<std::string, float> pendingAxes_;
  std::map<std::string, float> axes_;
  std::map<std::string, PendingButton> pendingButtons_;
  std::map<std::string, ButtonState> buttons_;
};

/// The runtime's input: the engine registry and the on-screen virtual controls.
struct Input {
  InputRegistry engine;
  InputRegistry onScreen;
  void beginFrame() {
    engine.beginFrame();
    onScreen.beginFrame();
  }
};

}  // namespace tw
