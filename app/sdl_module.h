#pragma once
// Finds and loads the SDL front-end module (see sdl_parts.h) for the runs that need it.

#include <stdexcept>
#include <string>

#include "sdl_parts.h"

namespace app {

/// The module cannot be loaded: missing, unreadable, or from another build. The message names the file.
class SdlModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The module's path: beside the running executable (its real file, symlinks resolved). Never the
/// working directory or a search path, so no other folder can slip a library into the game.
std::string sdlModulePath();

/// Loads the module once and returns its parts; it stays loaded until the process ends.
/// Throws SdlModuleError.
const SdlParts& loadSdlParts();

}  // namespace app
