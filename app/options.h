#pragma once
// The command line of `trapworlds`: the contract tests and tools rely on.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop_host.h"
#include "platform/services/preferences.h"

namespace app {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PrefArgument {
  std::string key;
  tw::PrefValue value;
};

/// --input-from-scene SCENE=FILE: an input script that starts when its scene first runs; its frame
/// numbers count from the frame before that one, as a script given with --input counts from the start.
struct SceneScript {
  std::string scene;
  std::string file;
};

struct Options {
  bool headless = false;
  bool help = false;
  std::string scene;  // empty: the game's first scene
  std::optional<uint64_t> frames;
  double fps = 60.0;
  std::string inputFile;
  std::vector<SceneScript> sceneScripts;
  std::string recordFile;  // empty: no recording
  std::string dataDir;     // empty: the user's data folder
  std::optional<double> now;
  std::vector<PrefArgument> prefs;
  RewardAnswer hostReward = RewardAnswer::Accept;
  std::string dumpFile;
  std::string screenshotFile;
  uint64_t screenshotEvery = 0;
  std::string screenshotDir;
  std::string logFile;
  uint64_t seed = 1;
  std::string assetsDir;
  bool memoryPrefs = false;
  bool debugOverlay = false;
  int width = 1280;
  int height = 720;
  /// --safe-area: the display's insets in pixels (a notch, rounded corners), left, top, right, bottom.
  int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  /// --dpi: the display's pixels per inch; 0 (unknown) grows no button.
  double dpi = 0.0;
  /// --platform: "desktop" or "android" (a headless run plays as the phone does: touch controls out).
  std::string platform = "desktop";
  /// --app-id: the application identifier the store pages are built from (the phone's package name);
  /// empty keeps the game's own.
  std::string appId;
};

/// Parses argv; throws UsageError with a message naming the bad argument.
Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace app
