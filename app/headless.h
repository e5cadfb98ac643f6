#pragma once
#include "sdl_parts.h"
#include "session.h"

namespace app {

/// Runs the frames without a window or sound device at a fixed real step, as fast as the machine
/// allows; writes the pictures and the dump asked for. `sdl` draws the pictures: it may be null when
/// none are asked for. Returns the exit status.
int runHeadless(Session& session, const SdlParts* sdl);

/// Whether the run asks for pictures of its frames (which need the SDL module).
bool wantsPictures(const Options& options);

}  // namespace app
