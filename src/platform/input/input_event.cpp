/*
 * Builds input events through one factory per kind and writes an event as a line of script text.
 * Each factory sets only the fields its verb uses and leaves the rest at their defaults.
 * `scriptLine` picks the words by verb, with small helpers for numbers, sources and pointer
 * actions.
 */
#include "platform/input/input_event.h"

#include <cstdio>

namespace tw {
namespace {

// Nine significant digits are enough to tell any two floats apart, so 0.1f is written as
// 0.100000001 and reads back as the same float. The longest results, such as -1.17549435e-38, fit
// the buffer easily.
std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// The word brings its own leading space, so a plain source adds nothing to the line.
const char* sourceWord(InputEvent::Source s) {
  switch (s) {
    case InputEvent::Source::OnScreen:
      return " onscreen";
    case InputEvent::Source::Joystick:
      return " joystick";
    case InputEvent::Source::Plain:
      break;
  }
  return "";
}

const char* pointerWord(InputEvent::PointerAction a) {
  switch (a) {
    case InputEvent::PointerAction::Down:
      return "down";
    case InputEvent::PointerAction::Move:
      return "move";
    case InputEvent::PointerAction::Up:
      break;
  }
  return "up";
}

}  // namespace

InputEvent InputEvent::axis(std::string name, float value, Source source) {
  InputEvent e;
  e.verb = Verb::Axis;
  e.name = std::move(name);
  e.value = value;
  e.source = source;
  return e;
}

InputEvent InputEvent::press(std::string name, Source source) {
  InputEvent e;
  e.verb = Verb::Press;
  e.name = std::move(name);
  e.source = source;
  return e;
}

InputEvent InputEvent::release(std::string name, Source source) {
  InputEvent e = press(std::move(name), source);
  e.verb = Verb::Release;
  return e;
}

InputEvent InputEvent::reset() {
  InputEvent e;
  e.verb = Verb::Reset;
  return e;
}

InputEvent InputEvent::click(std::string buttonName, std::string origin) {
  InputEvent e;
  e.verb = Verb::Click;
  e.name = std::move(buttonName);
  e.origin = std::move(origin);
  return e;
}

InputEvent InputEvent::host(std::string operation, std::string argument) {
  InputEvent e;
  e.verb = Verb::Host;
  e.name = std::move(operation);
  e.argument = std::move(argument);
  return e;
}

InputEvent InputEvent::pointerEvent(PointerAction action, long id, float px, float py) {
  InputEvent e;
  e.verb = Verb::Pointer;
  e.pointerAction = action;
  e.pointer = id;
  e.x = px;
  e.y = py;
  return e;
}

// The frame comes from the parameter, not from `e.frame`. Finger 0 going down at (100, 50) in
// frame 12 gives "12 pointer down 0 100 50".
std::string scriptLine(const InputEvent& e, uint64_t frame) {
  std::string line = std::to_string(frame) + " ";
  switch (e.verb) {
    case InputEvent::Verb::Axis:
      return line + "axis " + e.name + " " + number(e.value) + sourceWord(e.source);
    case InputEvent::Verb::Press:
      return line + "press " + e.name + sourceWord(e.source);
    case InputEvent::Verb::Release:
      return line + "release " + e.name + sourceWord(e.source);
    case InputEvent::Verb::Reset:
      return line + "reset";
    case InputEvent::Verb::Click:
      return line + "click " + e.name;
    case InputEvent::Verb::Host:
      // An empty argument adds no trailing space.
      return line + "host " + e.name + (e.argument.empty() ? "" : " " + e.argument);
    case InputEvent::Verb::Pointer:
      line += std::string("pointer ") + pointerWord(e.pointerAction) + " " + std::to_string(e.pointer);
      // A pointer coming up is written without its position, even if the event holds one.
      if (e.pointerAction != InputEvent::PointerAction::Up) line += " " + number(e.x) + " " + number(e.y);
      return line;
  }
  return line;
}

}  // namespace tw
