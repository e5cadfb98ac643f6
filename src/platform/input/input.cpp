#include "platform/input/input.h"

namespace tw {

float InputRegistry::axisRaw(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool InputRegistry::button(const std::string& name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held;
}

bool InputRegistry::buttonDown(const std::string& name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.down;
}

bool InputRegistry::buttonUp(const std::string& name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.up;
}

void InputRegistry::press(const std::string& name) {
  PendingButton& b = pendingButtons_[name];
  if (!b.held) b.pressed = true;
  b.held = true;
}

void InputRegistry::release(const std::string& name) {
  PendingButton& b = pendingButtons_[name];
  if (b.held) b.released = true;
  b.held = false;
}

void InputRegistry::releaseAll() {
  for (auto& [name, b] : pendingButtons_) release(name);
  for (auto& [name, v] : pendingAxes_) v = 0.0f;
}

void InputRegistry::beginFrame() {
  // Assign in place: no allocation once every name has been seen.
  for (const auto& [name, value] : pendingAxes_) axes_[name] = value;
  for (auto& [name, pending] : pendingButtons_) {
    ButtonState& state = buttons_[name];
    state.held = pending.held;
    state.down = pending.pressed;
    state.up = pending.released;
    pending.pressed = false;
    pending.released = false;
  }
}

}  // namespace tw
