#pragma once
// One run of the game: the runtime with its services, set up from the command line the same way for
// the window and for headless runs.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_host.h"
#include "options.h"
#include "platform/core/component_type.h"
#include "platform/core/runtime.h"
#include "platform/input/input_script.h"
#include "platform/input/script_recorder.h"

namespace app {

/// The folder the game's assets are read from: --assets, $TRAPWORLDS_ASSETS, or the build's own.
std::string assetsFolder(const Options& options);

/// The front-end every run has: the desktop stand-in host and sounds synthesised from their recipes.
/// Windowless: no sound device, nothing presented. The window's front-end adds those and hands the
/// rest on to this one.
class RunFrontEnd : public tw::FrontEnd {
 public:
  RunFrontEnd(std::string assetsDir, tw::Log& log, std::function<double()> now, RewardAnswer answer,
              double delay);
  tw::HostBridge* host() override { return host_override_ ? host_override_ : &host_; }
  /// Requests go to `host` (the phone's activity) instead of the desktop stand-in; null: the stand-in.
  void useHost(tw::HostBridge* host) { host_override_ = host; }
  DesktopHost& desktopHost() { return host_; }
  /// The clip with its exact length, read from its recipe; its samples are left to renderClip.
  std::unique_ptr<tw::AudioClip> loadClip(const std::string& name) override;
  /// Synthesises the samples of a clip loadClip made (empty when its recipe went bad since).
  std::vector<int16_t> renderClip(const tw::AudioClip& clip) const;

 private:
  std::string recipeOf(const std::string& name) const;
  std::string assetsDir_;
  DesktopHost host_;
  tw::HostBridge* host_override_ = nullptr;
};

class Session {
 public:
  /// Opens preferences, applies --pref, sets the wall clock, loads the first scene. `beforeFirstScene`
  /// runs when the runtime and its front-end are there and no scene is yet (the phone hands over its
  /// host there, so even the first scene's requests reach the activity).
  /// Throws tw::SceneError, UsageError or std::runtime_error with a clear message.
  explicit Session(const Options& options, const std::function<void(Session&)>& beforeFirstScene = {});
  ~Session();

  tw::Runtime& runtime() { return *runtime_; }
  RunFrontEnd& frontEnd() { return *frontEnd_; }
  /// Runs one frame of `realSeconds` (or the time the input script gives it), replaying the script.
  void frame(double realSeconds);
  /// The display the run is shown on now: an output of that many pixels. Until it is called, the
  /// --size of the command line. The safe area and density are the command line's until the host
  /// reports the phone's (JniHost).
  void showOn(int widthPixels, int heightPixels);
  /// Runs `hook` on the game's thread right before each tick, after the frame's script lines (the
  /// phone hands over its host's answers there).
  void beforeEachTick(std::function<void(tw::Runtime&)> hook) { beforeTick_ = std::move(hook); }
  /// Writes the dump document (when asked for).
  void writeDump() const;
  /// For level designers (F5 in the window): the running scene and its map again from disk, the
  /// run-long objects kept. The new data is built aside first: whatever is wrong with it, the running
  /// scene goes on and an error line says what it was. True when the scene was reloaded.
  bool reloadScene();
  const Options& options() const { return options_; }

 private:
  Options options_;
  tw::ComponentRegistry registry_;
  std::unique_ptr<tw::Runtime> runtime_;
  std::unique_ptr<RunFrontEnd> frontEnd_;
  tw::InputScript script_;
  /// The --input-from-scene scripts, each with the frame its count starts from once its scene ran.
  struct SceneScriptRun {
    std::string scene;
    tw::InputScript script;
    std::optional<uint64_t> start;
  };
  std::vector<SceneScriptRun> sceneScripts_;
  std::unique_ptr<std::ofstream> record_;  // only when recording: a run without streams starts sooner
  std::unique_ptr<tw::ScriptRecorder> recorder_;
  std::function<void(tw::Runtime&)> beforeTick_;
};

}  // namespace app
