#pragma once
// The runtime's input queue: every outside event is posted here and handled at the start of the
// frame it belongs to (Runtime::tick drains it first thing), in posting order.
//
// Axis and button events write the input registries, pointers go to the on-screen controls (which
// press controls or click the button under them), clicks and host callbacks run game operations
// through the runtime's guarded call path. Then the registries freeze this frame's answers.
//
// A recorder, when set, writes every handled event as an input-script line with the frame that handled
// it: replaying those lines gives the same frames.
//
// @warning Post from the thread that ticks the runtime. Events posted while a frame runs (by game
// code) wait for the next frame.

#include <cstdint>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/input/onscreen_controls.h"

namespace tw {

class Runtime;
class ScriptRecorder;

class InputQueue {
 public:
  void post(InputEvent event) { pending_.push_back(std::move(event)); }
  /// Handles every posted event for the frame `runtime` is starting.
  void drain(Runtime& runtime);
  /// Writes each handled event through `recorder` (null: stop recording).
  void recordTo(ScriptRecorder* recorder) { record_ = recorder; }
  /// The front-end's stick and Jump button and the pointers on the scene's own controls.
  OnScreenControls& controls() { return controls_; }
  const OnScreenControls& controls() const { return controls_; }

 private:
  void handle(Runtime& runtime, const InputEvent& event);
  std::vector<InputEvent> pending_;
  std::vector<InputEvent> handling_;  // kept to reuse its storage frame after frame
  OnScreenControls controls_;
  ScriptRecorder* record_ = nullptr;
};

}  // namespace tw
