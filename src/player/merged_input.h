#pragma once
// The player's input: on-screen controls, joystick and plain device input of one action, merged.
// Axes add up (unclamped, so two sources pushing the same way give 2); a button is held or released
// when any source says so.

#include <string_view>

namespace tw {
class GameRuntime;
}

namespace game::mergedInput {

float axisRaw(tw::GameRuntime& runtime, std::string_view name);
bool button(tw::GameRuntime& runtime, std::string_view name);
bool buttonUp(tw::GameRuntime& runtime, std::string_view name);

}  // namespace game::mergedInput
