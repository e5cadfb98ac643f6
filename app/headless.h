#pragma once
#include "session.h"

namespace app {

/// Runs the frames without a window or sound device at a fixed real step, as fast as the machine
/// allows; writes the screenshots and the dump asked for. Returns the exit status.
int runHeadless(Session& session);

/// Draws the current frame into a software surface and writes it as PNG.
void writeScreenshot(tw::Runtime& runtime, const std::string& path, int width, int height, bool debug);

}  // namespace app
