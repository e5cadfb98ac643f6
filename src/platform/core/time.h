#pragma once
// The runtime's clocks. Real time comes from the front-end; game time is real time times the time scale.

#include <cstdint>

namespace tw {

struct Time {
  /// Frames completed before this one; the first frame is 1.
  uint64_t frame = 0;
  /// Seconds since the run started, unscaled.
  double realTime = 0.0;
  /// Seconds of game time since the run started.
  double gameTime = 0.0;
  /// Multiplies real time into game time; 0 stops physics, game waits and delayed calls.
  float timeScale = 1.0f;
  /// This frame's real and game durations, seconds.
  float frameRealDelta = 0.0f;
  float frameGameDelta = 0.0f;
  /// The fixed physics step in game seconds, and its real duration at the current time scale.
  float fixedStep = 0.02f;
  /// True while physics-step moments run: `deltaTime` then answers the step.
  bool inStep = false;

  /// The duration of the moment running now: the fixed step inside a physics step, else the frame.
  float deltaTime() const { return inStep ? fixedStep : frameGameDelta; }
  float unscaledDeltaTime() const { return inStep ? fixedStep : frameRealDelta; }
};

}  // namespace tw
