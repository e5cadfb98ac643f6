#include "platform/input/script_recorder.h"

#include <cstdio>

namespace tw {

void ScriptRecorder::event(const InputEvent& event, uint64_t frame) {
  out_ << scriptLine(event, frame) << '\n';
}

void ScriptRecorder::frameLength(uint64_t frame, double seconds) {
  if (seconds == usualStep_) return;
  char line[64];
  std::snprintf(line, sizeof line, "%llu step %.17g\n", static_cast<unsigned long long>(frame), seconds);
  out_ << line;
}

}  // namespace tw
