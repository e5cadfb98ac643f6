#pragma once
// One outside event as the runtime's input queue carries it, and its line in an input script.
//
// Events come from devices (keys, pads, pointers), from input-script lines and from tools. Whatever
// their source, they are posted to the runtime and handled at the start of the next frame, in the
// order they were posted, so the game sees every one of them inside a frame with that frame's number.

#include <cstdint>
#include <string>

namespace tw {

struct InputEvent {
  enum class Verb {
    Axis,     ///< sets axis `name` to `value`
    Press,    ///< presses button `name`
    Release,  ///< releases button `name`
    Reset,    ///< releases every plain button and centres every plain axis (focus lost)
    Click,    ///< clicks the first active button object named `name`
    Host,     ///< a host callback: operation `name`, argument `argument`
    Pointer,  ///< a pointer (mouse -1, fingers 0 and up) goes down, moves or comes up at (x, y)
  };
  enum class Source { Plain, OnScreen, Joystick };
  enum class PointerAction { Down, Move, Up };

  /// The frame an input-script line names; posted events take the frame that handles them.
  uint64_t frame = 0;
  Verb verb = Verb::Press;
  /// Which registry an axis or button event feeds; a joystick event feeds `name` + "X360".
  Source source = Source::Plain;
  std::string name;
  std::string argument;
  float value = 0.0f;
  PointerAction pointerAction = PointerAction::Down;
  long pointer = -1;
  /// Canvas units of the reference canvas (x right, y down).
  float x = 0.0f, y = 0.0f;
  /// What asked for a click, when not a script line: a device key ("Escape key"). A click no button
  /// takes is an error of a script, and only news for a key.
  std::string origin;

  static InputEvent axis(std::string name, float value, Source source = Source::Plain);
  static InputEvent press(std::string name, Source source = Source::Plain);
  static InputEvent release(std::string name, Source source = Source::Plain);
  static InputEvent reset();
  static InputEvent click(std::string buttonName, std::string origin = "");
  static InputEvent host(std::string operation, std::string argument = "");
  static InputEvent pointerEvent(PointerAction action, long id, float x = 0.0f, float y = 0.0f);
};

/// The input-script line of an event at `frame` ("12 axis Horizontal 1"); InputScript::parse reads
/// it back to the same event. Values are written with enough digits to come back exactly.
std::string scriptLine(const InputEvent& event, uint64_t frame);

}  // namespace tw
