#pragma once
// Input scripts: one event a line, "FRAME VERB ARGS", replayed at the start of the frame they name.
//
//   12 axis Horizontal 1            an axis of the plain (keyboard) source
//   12 axis Horizontal 1 joystick   the joystick variant ("HorizontalX360")
//   30 press Jump onscreen          the on-screen virtual controls
//   45 release Jump
//   90 click Pause Button           a button by object name (names may hold spaces)
//   200 host viewsuccess            a host callback, with an optional argument
//   210 pointer down -1 640 360     a pointer (mouse -1, fingers 0 and up) at canvas coordinates
//   212 pointer move -1 650 360
//   215 pointer up -1
//   230 reset                       every key let go, every axis centred (the window lost focus)
//   240 step 0.0171                 this frame's real time in seconds (recorded desktop sessions)
//   # comments and blank lines are ignored
//
// A script's events are posted to the runtime's input queue for the frame they name; the frame
// handles them first thing, in file order (see input_queue.h).
//
// Parsing never throws past `parse`: a bad line is an error naming the file and line.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/input_event.h"

namespace tw {

class Runtime;

class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InputScript {
 public:
  /// Parses script text; `origin` names it in errors.
  static InputScript parse(const std::string& text, const std::string& origin);
  static InputScript load(const std::string& path);

  /// Posts the events of every frame up to `frame` not posted yet; they are handled by the next tick.
  void post(Runtime& runtime, uint64_t frame);
  /// The real time a `step` line gives `frame`, if any.
  std::optional<double> stepOf(uint64_t frame) const;
  const std::vector<InputEvent>& events() const { return events_; }
  uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

 private:
  std::vector<InputEvent> events_;                  // by frame, then file order
  std::vector<std::pair<uint64_t, double>> steps_;  // by frame
  size_t next_ = 0;
};

}  // namespace tw
