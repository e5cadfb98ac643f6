// Scene load time of WORLD 01 with its first section drawn in a Tiled map, against the same scene
// with the layout written out as JSON objects (how levels were kept before the maps), printed as a
// ratio. A load is `Runtime::loadSceneNow` and the first frame (starts, the first physics step that
// fuses the tile colliders), from a fresh runtime each time.
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_map_load
//   ./build/release/bench/bench_map_load
//
// The JSON baseline is made at run time: today's scene without its map, plus the section's layout
// as JSON objects (bench/data/world01_section1_layout.json: the same tiles, scenery and markers).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench_main.h"
#include "game_registry.h"
#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/services/preferences.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An assets folder like the shipped one whose WORLD 01 keeps its layout as JSON objects.
struct JsonAssets {
  fs::path dir = fs::temp_directory_path() / ("tw-bench-map-load-" + std::to_string(::getpid()));
  JsonAssets() {
    const fs::path shipped = TW_ASSETS_DIR;
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "scenes")
        fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    auto scene = nlohmann::ordered_json::parse(readFile(shipped / "scenes" / "WORLD 01.json"));
    const auto layout =
        nlohmann::ordered_json::parse(readFile(fs::path(TW_BENCH_DATA_DIR) / "world01_section1_layout.json"));
    scene.erase("map");
    for (const auto& o : layout["objects"]) scene["objects"].push_back(o);
    std::ofstream(dir / "scenes" / "WORLD 01.json") << scene.dump(1);
  }
  ~JsonAssets() { fs::remove_all(dir); }
};

const JsonAssets& jsonAssets() {
  static const JsonAssets assets;
  return assets;
}

std::unique_ptr<tw::Runtime> freshRuntime(const std::string& assets) {
  auto rt = std::make_unique<tw::Runtime>(bench::gameRegistry(), tw::RuntimeConfig{assets},
                                          tw::makeMemoryPreferences());
  tw::installSystems(*rt);
  return rt;
}

void load(tw::Runtime& rt) {
  rt.loadSceneNow("WORLD 01");
  rt.tick(0.02);
}

void BM_LoadJsonScene(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    auto rt = freshRuntime(jsonAssets().dir.string());
    s.ResumeTiming();
    load(*rt);
    s.PauseTiming();
    rt.reset();
    s.ResumeTiming();
  }
}
void BM_LoadMapScene(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    auto rt = freshRuntime(TW_ASSETS_DIR);
    s.ResumeTiming();
    load(*rt);
    s.PauseTiming();
    rt.reset();
    s.ResumeTiming();
  }
}
BENCHMARK(BM_LoadJsonScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapScene)->Unit(benchmark::kMillisecond);

double secondsToLoad(const std::string& assets) {
  auto rt = freshRuntime(assets);
  const auto start = std::chrono::steady_clock::now();
  load(*rt);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printRatios() {
  // Best of many loads each, taken in turn so machine noise hits both alike.
  double json = 1e9, map = 1e9;
  for (int trial = 0; trial < 40; ++trial) {
    json = std::min(json, secondsToLoad(jsonAssets().dir.string()));
    map = std::min(map, secondsToLoad(TW_ASSETS_DIR));
  }
  std::printf("WORLD 01 load, layout as JSON objects        %8.3f ms\n", json * 1e3);
  std::printf(
      "WORLD 01 load, layout from the Tiled map     %8.3f ms   ratio %.3f (goal <= 1.2, and < 5 ms)\n",
      map * 1e3, map / json);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printRatios);
}
