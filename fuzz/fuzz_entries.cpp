#include "fuzz_entries.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "flow/register_game.h"
#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/input/input_script.h"
#include "platform/scene/json.h"
#include "platform/scene/json_drop.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/map_format.h"
#include "platform/scene/project_settings.h"
#include "platform/scene/scene_error.h"
#include "platform/services/preferences.h"

namespace tw::fuzz {
namespace {

namespace fs = std::filesystem;

// Frames each loaded scene runs: enough for every component to start and the physics to step.
constexpr int kFramesRun = 3;
constexpr double kFrameSeconds = 1.0 / 60.0;
// Frames an input script is replayed for; its later events are only parsed.
constexpr uint64_t kScriptFrames = 20;

const ComponentRegistry& registry() {
  static const ComponentRegistry* all = [] {
    auto* r = new ComponentRegistry();
    registerPlatformComponents(*r);
    game::registerGameComponents(*r);
    return r;
  }();
  return *all;
}

void writeFile(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::unique_ptr<Runtime> makeRuntime() {
  auto rt = std::make_unique<Runtime>(registry(), RuntimeConfig{workFolder()}, makeMemoryPreferences());
  installSystems(*rt);
  rt->log().keepInMemory();
  rt->wallClock().setStart(1772366400.0);
  return rt;
}

void run(Runtime& rt, int frames) {
  for (int i = 0; i < frames; ++i) rt.tick(kFrameSeconds);
}

template <class J>
void checkReaderAgrees(std::string_view text, const char* tree) {
  J plain;
  if (!readPlainJson(text, plain)) return;
  J library;
  try {
    library = J::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw std::logic_error(std::string("the quick reader read into ") + tree +
                           " what the library refuses: " + e.what());
  }
  if (!sameJsonTree(plain, library))
    throw std::logic_error(std::string("the quick reader built another ") + tree +
                           " than the library: " + plain.dump() + " against " + library.dump());
  // Freed as the loaders free their documents: the sanitisers see every value freed once.
  dropJson(plain);
}

}  // namespace

const std::string& workFolder() {
  // Never freed: the clean-up at exit runs after static objects are gone and must still know the path.
  static const std::string* folder = [] {
    const fs::path where = fs::temp_directory_path() / ("tw_fuzz_" + std::to_string(::getpid()));
    fs::remove_all(where);
    fs::copy(TW_ASSETS_DIR, where, fs::copy_options::recursive);
    // Object templates the map seeds use, beside the maps that name them.
    fs::copy(TW_FUZZ_MAP_TEMPLATES_DIR, where / "maps" / "world01", fs::copy_options::recursive);
    auto* path = new std::string(where.string());
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*folder, ignored);
    });
    return path;
  }();
  return *folder;
}

void loadScene(const uint8_t* data, size_t size) {
  const fs::path assets = workFolder();
  writeFile(assets / "scenes" / "fuzz.json", data, size);
  writeFile(assets / "resources" / "fuzz.json", data, size);
  auto rt = makeRuntime();
  try {
    rt->loadSceneNow("fuzz");
    run(*rt, kFramesRun);
    rt->instantiateResource("fuzz", nullptr);
    run(*rt, kFramesRun);
  } catch (const SceneError&) {
  }
}

void loadSettings(const uint8_t* data, size_t size) {
  const fs::path file = fs::path(workFolder()) / "fuzz-project.json";
  writeFile(file, data, size);
  try {
    ProjectSettings::load(file.string());
  } catch (const SceneError&) {
  }
}

void loadInputScript(const uint8_t* data, size_t size) {
  InputScript script;
  try {
    script = InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  } catch (const InputScriptError&) {
    return;
  }
  // A fresh menu for every script, so a finding replays the same way on its own.
  auto rt = makeRuntime();
  rt->loadSceneNow("Main Menu");
  for (uint64_t frame = 1; frame <= kScriptFrames; ++frame) {
    script.post(*rt, frame);
    rt->tick(script.stepOf(frame).value_or(kFrameSeconds));
  }
}

void readJson(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkReaderAgrees<Json>(text, "ordered tree");
  checkReaderAgrees<nlohmann::json>(text, "sorted tree");
}

// The scene a fuzzed map is loaded with: the first world's own, its templates and objects, pointed at
// the fuzzed file. So a shipped map loads fully, as in the game, and its frames are played.
void writeMapScene(const fs::path& assets) {
  Json scene = Json::parse(std::ifstream(assets / "scenes" / "WORLD 01.json"));
  scene["map"] = "world01/fuzz.tmj";
  const std::string text = scene.dump();
  writeFile(assets / "scenes" / "fuzzmap.json", reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool loadMap(const uint8_t* data, size_t size) {
  const fs::path assets = workFolder();
  static const bool sceneWritten = (writeMapScene(assets), true);
  (void)sceneWritten;
  writeFile(assets / "maps" / "world01" / "fuzz.tmj", data, size);
  auto rt = makeRuntime();
  try {
    rt->loadSceneNow("fuzzmap");
    run(*rt, kFramesRun);
  } catch (const SceneError&) {
    return false;
  }
  return true;
}

}  // namespace tw::fuzz
