#pragma once
#include "session.h"

namespace app {

/// Opens a window and plays until it is closed (or --frames run out). Returns the exit status.
int runDesktop(Session& session);

}  // namespace app
