#pragma once
// One run of the game: the runtime with its services, set up from the command line the same way for
// the window and for headless runs.

#include <memory>
#include <string>

#include "options.h"
#include "platform/core/component_type.h"
#include "platform/core/runtime.h"
#include "platform/input/input_script.h"

namespace app {

/// The folder the game's assets are read from: --assets, $TRAPWORLDS_ASSETS, or the build's own.
std::string assetsFolder(const Options& options);

class Session {
 public:
  /// Opens preferences, applies --pref, sets the wall clock, loads the first scene.
  /// Throws tw::SceneError, UsageError or std::runtime_error with a clear message.
  explicit Session(const Options& options);
  ~Session();

  tw::Runtime& runtime() { return *runtime_; }
  /// Runs one frame of `realSeconds`, replaying the input script.
  void frame(double realSeconds);
  /// Writes the dump document (when asked for).
  void writeDump() const;
  const Options& options() const { return options_; }

 private:
  Options options_;
  tw::ComponentRegistry registry_;
  std::unique_ptr<tw::Runtime> runtime_;
  tw::InputScript script_;
};

}  // namespace app
