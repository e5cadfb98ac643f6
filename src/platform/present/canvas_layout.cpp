#include "platform/present/canvas_layout.h"

#include <algorithm>

namespace tw {
namespace {

constexpr float kMillimetresPerInch = 25.4f;

// Both insets of one side, each at least 0, together at most half of `side`.
void clampInsets(float side, float& first, float& second) {
  first = std::max(first, 0.0f);
  second = std::max(second, 0.0f);
  const float sum = first + second, limit = side * 0.5f;
  if (sum > limit) {
    first *= limit / sum;
    second *= limit / sum;
  }
}

}  // namespace

CanvasLayout layoutCanvas(const Screen& screen, float referenceWidth, float referenceHeight) {
  CanvasLayout out;
  // A canvas without a size is laid out as the default one: nothing divides by zero.
  if (!(referenceWidth > 0.0f && referenceHeight > 0.0f)) referenceWidth = 1280.0f, referenceHeight = 720.0f;
  Screen s = screen;
  if (!(s.width > 0.0f && s.height > 0.0f)) s.width = referenceWidth, s.height = referenceHeight;
  clampInsets(s.width, s.insetLeft, s.insetRight);
  clampInsets(s.height, s.insetTop, s.insetBottom);
  const float safeW = s.width - s.insetLeft - s.insetRight;
  const float safeH = s.height - s.insetTop - s.insetBottom;
  out.scale = std::min(safeW / referenceWidth, safeH / referenceHeight);
  out.width = s.width / out.scale;
  out.height = s.height / out.scale;
  out.safe = {s.insetLeft / out.scale, s.insetTop / out.scale, safeW / out.scale, safeH / out.scale};
  if (s.dpi > 0.0f) out.minButton = kMinButtonMillimetres / kMillimetresPerInch * s.dpi / out.scale;
  return out;
}

}  // namespace tw
