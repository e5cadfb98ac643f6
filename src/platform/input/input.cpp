#include "platform/input/input.h"

namespace tw {

float InputRegistry::axisRaw(std::string_view name) const {
  const Axis* a = find(axes_, name);
  return a ? a->value : 0.0f;
}

bool InputRegistry::button(std::string_view name) const {
  const Button* b = find(buttons_, name);
  return b && b->held;
}

bool InputRegistry::buttonDown(std::string_view name) const {
  const Button* b = find(buttons_, name);
  return b && b->down;
}

bool InputRegistry::buttonUp(std::string_view name) const {
  const Button* b = find(buttons_, name);
  return b && b->up;
}

void InputRegistry::press(const std::string& name) {
  Button& b = buttons_[name];
  if (!b.pendingHeld) b.pressed = true;
  b.pendingHeld = true;
}

void InputRegistry::release(const std::string& name) {
  Button& b = buttons_[name];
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
  for (auto& [name, a] : axes_) a.value = a.pending;
  for (auto& [name, b] : buttons_) {
    b.held = b.pendingHeld;
    b.down = b.pressed;
    b.up = b.released;
    b.pressed = false;
    b.released = false;
  }
}

}  // namespace tw
