#include "session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "flow/register_game.h"
#include "platform/core/builtins.h"
#include "platform/scene/asset_store.h"
#include "platform/scene/dump.h"
#include "platform/scene/scene_error.h"
#include "platform/services/data_folder.h"
#include "platform/services/desktop_host.h"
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

// Clips are synthesised from their recipe on first use; their exact lengths drive the game's waits.
std::unique_ptr<tw::AudioClip> loadClip(const std::string& assets, const std::string& name) {
  const std::filesystem::path file = std::filesystem::path(assets) / "sounds" / (name + ".json");
  if (!std::filesystem::exists(file)) throw tw::SceneError(file.string() + ": no sound \"" + name + "\"");
  tw::synth::SoundClip sound = tw::synth::loadSoundFile(file);
  auto clip = std::make_unique<tw::AudioClip>();
  clip->name = name;
  clip->length = sound.lengthSeconds();
  clip->samples = std::move(sound.samples);
  clip->sampleRate = tw::synth::kSampleRate;
  return clip;
}

std::string firstScene(const std::string& assets) {
  for (const char* name : {"Splash", "Main Menu", "WORLD 01"})
    if (std::filesystem::exists(std::filesystem::path(assets) / "scenes" / (std::string(name) + ".json")))
      return name;
  throw tw::SceneError(assets + "/scenes: no scene to start with");
}

}  // namespace

std::string assetsFolder(const Options& o) {
  if (!o.assetsDir.empty()) return o.assetsDir;
  if (const char* env = std::getenv("TRAPWORLDS_ASSETS"); env && *env) return env;
  return TW_ASSETS_DIR;
}

Session::Session(const Options& options) : options_(options) {
  tw::registerPlatformComponents(registry_);
  game::registerGameComponents(registry_);
  const std::string assets = assetsFolder(options_);
  runtime_ = std::make_unique<tw::Runtime>(registry_, tw::RuntimeConfig{assets}, openPreferences(options_));
  tw::Runtime& rt = *runtime_;
  rt.random().reseed(options_.seed);
  rt.log().keepInMemory();
  rt.log().addTerminal();
  if (!options_.logFile.empty()) rt.log().addFile(options_.logFile);
  for (const PrefArgument& p : options_.prefs) {
    if (std::holds_alternative<int32_t>(p.value)) rt.preferences().setInt(p.key, std::get<int32_t>(p.value));
    if (std::holds_alternative<float>(p.value)) rt.preferences().setFloat(p.key, std::get<float>(p.value));
    if (std::holds_alternative<std::string>(p.value))
      rt.preferences().setString(p.key, std::get<std::string>(p.value));
  }
  rt.wallClock().setStart(options_.now ? *options_.now : tw::WallClock::systemLocalEpochSeconds());
  rt.assets().setClipLoader([assets](const std::string& name) { return loadClip(assets, name); });
  tw::Runtime* raw = runtime_.get();
  rt.setHost(std::make_unique<tw::DesktopHost>(
      rt.log(), [raw] { return raw->time().realTime; }, options_.hostReward, rt.settings().hostRewardDelay));
  tw::installSystems(rt);
  if (!options_.inputFile.empty()) script_ = tw::InputScript::load(options_.inputFile);
  rt.loadSceneNow(options_.scene.empty() ? firstScene(assets) : options_.scene);
}

Session::~Session() = default;

void Session::frame(double realSeconds) {
  tw::Runtime& rt = *runtime_;
  const uint64_t next = rt.time().frame + 1;
  script_.applyInputs(rt, next);
  // Clicks land like a tap between frames: after the previous frame, before this one samples input.
  script_.applyActions(rt, next);
  rt.tick(realSeconds);
}

void Session::writeDump() const {
  if (options_.dumpFile.empty()) return;
  tw::writeDumpFile(*runtime_, options_.dumpFile);
}

}  // namespace app
