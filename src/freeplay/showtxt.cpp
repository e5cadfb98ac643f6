/*
 * Fades the text on its own object out and in without end, one alpha step per frame, so its speed
 * follows the frame rate.
 */
#include "freeplay/showtxt.h"

#include <cmath>

#include "platform/core/game.h"
#include "platform/present/ui.h"

namespace game {
namespace {

constexpr uint8_t kStep = 5;

uint8_t toByte(float channel) {
  // Rounding matters: an alpha stored as 250/255 must read back as 250, not 249.
  return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(channel, 0.0f), 1.0f) * 255.0f));
}

}  // namespace

void showtxt::describe(tw::TypeBuilder<showtxt>& t) {
  t.state("down", &showtxt::down);
}

uint8_t showtxt::nextAlpha(uint8_t alpha, bool& down) {
  if (alpha == 255) down = true;
  if (alpha == 0) down = false;
  // The direction flips only at exactly 0 or 255. Since 255 is 51 steps of 5, an alpha that starts
  // on a multiple of 5 meets both ends.
  return static_cast<uint8_t>(down ? alpha - kStep : alpha + kStep);
}

void showtxt::onStart() {
  text = &tw::required(getComponent<tw::Text>(), "a Text on its own object");
}

void showtxt::onFrame() {
  text->color.a = nextAlpha(toByte(text->color.a), down) / 255.0f;
}

}  // namespace game
