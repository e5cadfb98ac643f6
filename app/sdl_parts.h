#pragma once
// The front-end parts that need SDL and its add-on libraries (sound, fonts, images): the window with
// its sound and input, and pictures of frames drawn by SDL's software renderer.
//
// They are built into the module trapworlds_sdl.so beside the executable, which loads it only when a
// run opens a window or writes a picture (loadSdlParts). A headless run without pictures loads
// neither the module nor any SDL library, which is most of its start-up time.
//
// The module is not linked against the game: its calls into the runtime, the game and the session
// are resolved against the executable that loads it (which exports its symbols for that). Tests and
// tools link the same parts statically and call them directly.
//
// @warning Change kSdlPartsVersion whenever SdlParts or anything it passes changes shape: a module
// left from another build is then refused instead of being called with the wrong layout.

#include <functional>
#include <memory>
#include <string>

namespace tw {
class Runtime;
}

namespace app {

class Session;
struct Options;

/// Draws frames of a run into pictures (PNG files) without a window, always at one size.
class PictureWriter {
 public:
  virtual ~PictureWriter() = default;
  /// Draws the runtime's current frame (the on-screen controls at rest, the debug overlay when
  /// `debug`) and writes it to `path` as PNG. Throws std::runtime_error naming the file on failure.
  virtual void write(tw::Runtime& runtime, const std::string& path, bool debug) = 0;
};

/// Makes the run's session (throws what the session throws: bad scene data, a bad input script...).
using SessionMaker = std::function<std::unique_ptr<Session>()>;

/// What the module hands the executable.
struct SdlParts {
  /// Opens a window and plays until it is closed (or --frames run out). Returns the exit status.
  /// The session is made by `makeSession` on a thread of its own while the window opens; what it
  /// throws is thrown here, after the window is closed again.
  int (*runDesktop)(const Options& options, const SessionMaker& makeSession);
  /// A writer of `width` x `height` pictures with the sprites of `assetsDir`. Throws
  /// std::runtime_error when SDL cannot draw offscreen.
  std::unique_ptr<PictureWriter> (*makePictureWriter)(const std::string& assetsDir, int width, int height);
};

/// Bumped whenever SdlParts changes (see the warning above).
inline constexpr int kSdlPartsVersion = 2;

/// The module's file name, looked for in the executable's own folder only.
inline constexpr const char* kSdlModuleFile = "trapworlds_sdl.so";

/// The module's one entry point, by this name: its parts, or null when `version` is not its own.
inline constexpr const char* kSdlPartsEntry = "trapworlds_sdl_parts";

}  // namespace app

extern "C" const app::SdlParts* trapworlds_sdl_parts(int version);
