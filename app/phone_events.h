#pragma once
// The events of a phone's life as SDL reports them (on a phone and, alike, on the desktop): the app
// sent to the background or its window losing focus, coming back, the back key (Escape on the
// desktop), and fingers. Everything the game must see is posted to the runtime's input queue.

#include <SDL.h>

#include <functional>

#include "platform/core/math.h"
#include "platform/core/runtime.h"

namespace tw::audio {
class SoundOutput;
}

namespace app {

class PhoneEvents {
 public:
  /// Output pixels to canvas coordinates.
  using ToCanvas = std::function<tw::Vec2(float x, float y)>;
  /// The output's size in pixels (a finger's position comes as a fraction of it).
  using OutputSize = std::function<tw::Vec2()>;

  PhoneEvents(tw::Runtime& runtime, ToCanvas toCanvas, OutputSize outputSize)
      : rt_(runtime), toCanvas_(std::move(toCanvas)), outputSize_(std::move(outputSize)) {}

  /// Handles `e` when it is one of these events; false for any other. `sound` is the sound output,
  /// or null while there is none.
  bool handle(const SDL_Event& e, tw::audio::SoundOutput* sound);
  /// True from leaving until coming back.
  bool away() const { return away_; }

 private:
  void leave(tw::audio::SoundOutput* sound);
  void comeBack(tw::audio::SoundOutput* sound);
  void backKey();
  void finger(const SDL_TouchFingerEvent& f, uint32_t type);
  bool inPlay() const;

  tw::Runtime& rt_;
  ToCanvas toCanvas_;
  OutputSize outputSize_;
  bool away_ = false;
};

}  // namespace app
