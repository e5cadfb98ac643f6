#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "flow/register_game.h"
#include "platform/core/builtins.h"
#include "platform/present/ui.h"
#include "platform/scene/asset_paths.h"
#include "platform/scene/asset_store.h"
#include "platform/scene/dump.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/data_folder.h"
#include "platform/services/sqlite_preferences.h"
#include "synth/synth.h"

namespace app {
namespace {

std::unique_ptr<tw::Preferences> openPreferences(const Options& o) {
  if (o.memoryPrefs) return tw::makeMemoryPreferences();
  const std::string folder = o.dataDir.empty() ? tw::defaultDataFolder().string() : o.dataDir;
  std::filesystem::create_directories(folder);
  return tw::openSqlitePreferences((std::filesystem::path(folder) / "preferences.db").string());
}

std::string firstScene(const std::string& assets) {
  for (const char* name : {"Splash", "Main Menu", "WORLD 01"})
    if (std::filesystem::exists(std::filesystem::path(assets) / "scenes" / (std::string(name) + ".json")))
      return name;
  throw tw::SceneError(assets + "/scenes: no scene to start with");
}

// The first line of every recording.
constexpr const char* kRecordingHeader = "# recorded by trapworlds; replay with --input";

bool isRecording(const std::string& scriptFile) {
  std::ifstream in(scriptFile, std::ios::binary);
  std::string first;
  return std::getline(in, first) && first == kRecordingHeader;
}

}  // namespace

RunFrontEnd::RunFrontEnd(std::string assetsDir, tw::Log& log, std::function<double()> now,
                         RewardAnswer answer, double delay)
    : assetsDir_(std::move(assetsDir)), host_(log, std::move(now), answer, delay) {}

std::string RunFrontEnd::recipeOf(const std::string& name) const {
  return assetsDir_ + "/sounds/" + name + ".json";
}

// A scene's clips are read from their recipes when it loads, for their exact lengths (which drive
// the game's waits); their samples are synthesised only when one is first played (renderClip), so
// a run without sound never synthesises any. A clip name is a plain name: the recipe lies in the
// sounds folder, a regular file read within the loaders' size limit.
std::unique_ptr<tw::AudioClip> RunFrontEnd::loadClip(const std::string& name) {
  if (const std::optional<std::string> fault = tw::plainNameFault(name))
    throw tw::SceneError(assetsDir_ + "/sounds: not a sound name: " + tw::quoteForMessage(tw::Json(name)) +
                         " (" + *fault + ")");
  const std::string file = recipeOf(name);
  const std::optional<std::string> recipe = tw::readRegularFile(file);
  if (!recipe) throw tw::SceneError(file + ": no sound \"" + name + "\"");
  auto clip = std::make_unique<tw::AudioClip>();
  clip->name = name;
  clip->length = tw::synth::recipeLengthSeconds(*recipe, file);
  clip->sampleRate = tw::synth::kSampleRate;
  return clip;
}

std::vector<int16_t> RunFrontEnd::renderClip(const tw::AudioClip& clip) const {
  try {
    const std::string file = recipeOf(clip.name);
    return tw::synth::synthesizeRecipe(tw::readTextFile(file), file).samples;
  } catch (const std::exception& e) {
    // The recipe read well at load: it changed on disk since. The clip stays silent.
    std::fprintf(stderr, "trapworlds: sound: %s\n", e.what());
    return {};
  }
}

std::string assetsFolder(const Options& o) {
  if (!o.assetsDir.empty()) return o.assetsDir;
  if (const char* env = std::getenv("TRAPWORLDS_ASSETS"); env && *env) return env;
  return TW_ASSETS_DIR;
}

Session::Session(const Options& options, const std::function<void(Session&)>& beforeFirstScene)
    : options_(options) {
  tw::registerPlatformComponents(registry_);
  game::registerGameComponents(registry_);
  const std::string assets = assetsFolder(options_);
  runtime_ = std::make_unique<tw::Runtime>(registry_, tw::RuntimeConfig{assets}, openPreferences(options_));
  tw::Runtime& rt = *runtime_;
  rt.random().reseed(options_.seed);
  rt.log().keepInMemory();
  rt.log().addTerminal();
  if (!options_.logFile.empty()) rt.log().addFile(options_.logFile);
  {
    // The values given on the command line are one change: saved together or not at all.
    auto batch = rt.preferences().batch();
    for (const PrefArgument& p : options_.prefs) {
      if (std::holds_alternative<int32_t>(p.value))
        rt.preferences().setInt(p.key, std::get<int32_t>(p.value));
      if (std::holds_alternative<float>(p.value)) rt.preferences().setFloat(p.key, std::get<float>(p.value));
      if (std::holds_alternative<std::string>(p.value))
        rt.preferences().setString(p.key, std::get<std::string>(p.value));
    }
  }
  rt.wallClock().setStart(options_.now ? *options_.now : tw::WallClock::systemLocalEpochSeconds());
  tw::Runtime* raw = runtime_.get();
  frontEnd_ = std::make_unique<RunFrontEnd>(
      assets, rt.log(), [raw] { return raw->time().realTime; }, options_.hostReward,
      rt.settings().hostRewardDelay);
  rt.setFrontEnd(frontEnd_.get());
  tw::installSystems(rt);
  if (!options_.inputFile.empty()) {
    script_ = tw::InputScript::load(options_.inputFile);
    // A recording holds the host's answers of its session: the stand-in must not answer them again.
    if (isRecording(options_.inputFile)) frontEnd_->desktopHost().setAnswer(RewardAnswer::Never);
  }
  for (const SceneScript& s : options_.sceneScripts)
    sceneScripts_.push_back({s.scene, tw::InputScript::load(s.file), std::nullopt});
  if (!options_.recordFile.empty()) {
    record_ = std::make_unique<std::ofstream>(options_.recordFile, std::ios::binary | std::ios::trunc);
    if (!*record_) throw std::runtime_error(options_.recordFile + ": cannot write the recording");
    *record_ << kRecordingHeader << '\n';
    recorder_ = std::make_unique<tw::ScriptRecorder>(*record_, 1.0 / options_.fps);
    rt.inputQueue().recordTo(recorder_.get());
  }
  rt.app().platform = options_.platform;
  if (!options_.appId.empty()) rt.app().identifier = options_.appId;
  if (tw::UiSystem* ui = rt.ui()) {
    tw::Screen& s = ui->screen;
    s.insetLeft = static_cast<float>(options_.insetLeft), s.insetTop = static_cast<float>(options_.insetTop);
    s.insetRight = static_cast<float>(options_.insetRight);
    s.insetBottom = static_cast<float>(options_.insetBottom);
    s.dpi = static_cast<float>(options_.dpi);
  }
  showOn(options_.width, options_.height);
  if (beforeFirstScene) beforeFirstScene(*this);
  rt.loadSceneNow(options_.scene.empty() ? firstScene(assets) : options_.scene);
}

void Session::showOn(int widthPixels, int heightPixels) {
  tw::UiSystem* ui = runtime_->ui();
  if (!ui) return;
  ui->screen.width = static_cast<float>(widthPixels);
  ui->screen.height = static_cast<float>(heightPixels);
}

Session::~Session() {
  // The scene's last moments may still reach the front-end.
  runtime_.reset();
}

void Session::frame(double realSeconds) {
  tw::Runtime& rt = *runtime_;
  const uint64_t next = rt.time().frame + 1;
  script_.post(rt, next);
  // A scene's script counts its frames from the frame before the scene first runs, and it plays as it
  // did in a run of its own: the step clock and the random source start there as a run's do.
  for (SceneScriptRun& s : sceneScripts_) {
    if (!s.start && rt.activeScene() == s.scene) {
      s.start = rt.time().frame;
      rt.restartStepClock();
      rt.random().reseed(options_.seed);
    }
    if (s.start) s.script.post(rt, next - *s.start);
  }
  if (const std::optional<double> step = script_.stepOf(next)) realSeconds = *step;
  // After the script's lines of this frame, as the host's answers always came.
  frontEnd_->desktopHost().postDue(rt, rt.time().realTime + realSeconds);
  // A frame of measured time is written down, so the replay runs the same frames.
  if (recorder_) recorder_->frameLength(next, realSeconds);
  if (beforeTick_) beforeTick_(rt);
  rt.tick(realSeconds);
}

bool Session::reloadScene() {
  tw::Runtime& rt = *runtime_;
  const std::string scene = rt.activeScene();
  try {
    rt.checkScene(scene);
  } catch (const std::exception& e) {
    rt.log().error(std::string("reload refused, the scene keeps running: ") + e.what());
    return false;
  }
  try {
    rt.loadSceneNow(scene);
  } catch (const std::exception& e) {
    rt.log().error(std::string("reload failed: ") + e.what());
    return false;
  }
  rt.log().info("reloaded " + scene);
  return true;
}

void Session::writeDump() const {
  if (options_.dumpFile.empty()) return;
  tw::writeDumpFile(*runtime_, options_.dumpFile);
}

}  // namespace app
