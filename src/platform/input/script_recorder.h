#pragma once
// Writes the input script of a running session, so that replaying it (--input) gives the same frames:
// every event the input queue handles (keys, pads, pointers, clicks, host callbacks), with the frame
// that handled it, and the real length of every frame that did not last the run's usual step.
// It is the only writer of recorded script lines.

#include <cstdint>
#include <ostream>

#include "platform/input/input_event.h"

namespace tw {

class ScriptRecorder {
 public:
  /// `usualStep`: the real seconds of a frame that needs no `step` line.
  ScriptRecorder(std::ostream& out, double usualStep) : out_(out), usualStep_(usualStep) {}

  /// "12 axis Horizontal 1": an event handled in `frame`.
  void event(const InputEvent& event, uint64_t frame);
  /// "240 step 0.0171": frame `frame` lasts `seconds` of real time; nothing when that is the usual step.
  void frameLength(uint64_t frame, double seconds);
  void flush() { out_.flush(); }

 private:
  std::ostream& out_;
  double usualStep_;
};

}  // namespace tw
