#pragma once
// Input scripts: one event a line, "FRAME VERB ARGS", replayed at the start of the frame they name.
//
//   12 axis Horizontal 1            an axis of the plain (keyboard) source
//   12 axis Horizontal 1 joystick   the joystick variant ("HorizontalX360")
//   30 press Jump onscreen          the on-screen virtual controls
//   45 release Jump
//   90 click Pause Button           a button by object name (names may hold spaces)
//   200 host viewsuccess            a host callback, with an optional argument
//   # comments and blank lines are ignored
//
// Parsing never throws past `parse`: a bad line is an error naming the file and line.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw {

class Runtime;

class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InputEvent {
  enum class Verb { Axis, Press, Release, Click, Host };
  enum class Source { Plain, OnScreen, Joystick };
  uint64_t frame = 0;
  Verb verb = Verb::Press;
  Source source = Source::Plain;
  std::string name;
  std::string argument;
  float value = 0.0f;
};

class InputScript {
 public:
  /// Parses script text; `origin` names it in errors.
  static InputScript parse(const std::string& text, const std::string& origin);
  static InputScript load(const std::string& path);

  /// Applies the input events of `frame` before the frame samples input.
  void applyInputs(Runtime& runtime, uint64_t frame);
  /// Applies the clicks and host callbacks of `frame` (after input sampling, as a tap would land).
  void applyActions(Runtime& runtime, uint64_t frame);
  const std::vector<InputEvent>& events() const { return events_; }
  uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

 private:
  std::vector<InputEvent> events_;  // by frame, then file order
  size_t nextInput_ = 0;
  size_t nextAction_ = 0;
};

}  // namespace tw
