#pragma once
// The player's input: on-screen controls, joystick and plain device input of one action, merged.
// Axes add up (unclamped, so two sources pushing the same way give 2); a button is held or released
// when any source says so.

#include <string>

namespace tw {
class Runtime;
}

namespace game::mergedInput {

float axisRaw(tw::Runtime& runtime, const std::string& name);
bool button(tw::Runtime& runtime, const std::string& name);
bool buttonUp(tw::Runtime& runtime, const std::string& name);

}  // namespace game::mergedInput
