#pragma once
// A text that blinks: its alpha fades out and in by 5 of 255 each frame, colour kept.
//
// The fade works on the 8-bit alpha and wraps around modulo 256, as the colour's bytes do: an alpha
// that is not a multiple of 5 never lands on 0 or 255 exactly and keeps wrapping, which scenes avoid.

#include <cstdint>

#include "platform/core/component_type.h"
#include "platform/present/ui.h"

namespace game {

class showtxt : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<showtxt>& t);

  /// One frame of the fade: the next alpha from `alpha`, turning `down` at the two ends.
  static uint8_t nextAlpha(uint8_t alpha, bool& down);

  void onStart() override;
  void onFrame() override;

 private:
  /// The text that blinks, on this component's own object.
  tw::Text* text = nullptr;
  /// Fading out; starts true.
  bool down = true;
};

}  // namespace game
