/*
 * Separates what writers do at any time from what readers see during a frame. Writers change only
 * the pending state and the edge marks; `beginFrame` copies these into the answers and recomputes
 * the four flags that let look-ups return early.
 */
#include "platform/input/input.h"

#include <cmath>

namespace tw {

float InputRegistry::axisRaw(std::string_view name) const {
  if (!anyAxis_) return 0.0f;
  const Axis* a = find(axes_, name);
  return a ? a->value : 0.0f;
}

bool InputRegistry::button(std::string_view name) const {
  if (!anyHeld_) return false;
  const Button* b = find(buttons_, name);
  return b && b->held;
}

bool InputRegistry::buttonDown(std::string_view name) const {
  if (!anyDown_) return false;
  const Button* b = find(buttons_, name);
  return b && b->down;
}

bool InputRegistry::buttonUp(std::string_view name) const {
  if (!anyUp_) return false;
  const Button* b = find(buttons_, name);
  return b && b->up;
}

void InputRegistry::press(const std::string& name) {
  Button& b = entry(buttons_, name);
  // Repeated presses of a held button give no second edge. A press and release between two frames
  // still answer down and up together, with held false.
  if (!b.pendingHeld) b.pressed = true;
  b.pendingHeld = true;
}

void InputRegistry::release(const std::string& name) {
  Button& b = entry(buttons_, name);
  if (b.pendingHeld) b.released = true;
  b.pendingHeld = false;
}

void InputRegistry::releaseAll() {
  for (auto& [name, b] : buttons_) {
    if (b.pendingHeld) b.released = true;
    b.pendingHeld = false;
  }
  for (auto& [name, a] : axes_) a.pending = 0.0f;
}

void InputRegistry::beginFrame() {
  anyAxis_ = anyHeld_ = anyDown_ = anyUp_ = false;
  for (auto& [name, a] : axes_) {
    a.value = a.pending;
    anyAxis_ = anyAxis_ || a.value != 0.0f || std::signbit(a.value);  // -0 is an answer of its own
  }
  for (auto& [name, b] : buttons_) {
    b.held = b.pendingHeld;
    b.down = b.pressed;
    b.up = b.released;
    // Edge marks are cleared once copied, so each shows for one frame, while `pendingHeld` carries
    // on until a release.
    b.pressed = false;
    b.released = false;
    anyHeld_ = anyHeld_ || b.held;
    anyDown_ = anyDown_ || b.down;
    anyUp_ = anyUp_ || b.up;
  }
}

}  // namespace tw
