#pragma once
#include "sdl_parts.h"
#include "session.h"

namespace app {

/// Opens a window and plays until it is closed (or --frames run out). Returns the exit status.
int runDesktop(Session& session);

/// The same with the session made while the window opens (see SdlParts::runDesktop).
int runDesktop(const Options& options, const SessionMaker& makeSession);

}  // namespace app
