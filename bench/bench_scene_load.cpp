// Scene load, first step and unload as the level grows: WORLD 01 with its map laid out 1, 4,
// 16 and 64 times side by side. The first step is where the static tiles are fused; unloading is
// loading an empty scene over the level. Each time should grow in proportion to the tiles, and WORLD 01
// itself should load in under 5 ms.
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_scene_load
//   ./build/release/bench/bench_scene_load

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/json.h"

#include "bench_main.h"
#include "game_registry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies[] = {1, 4, 16, 64};

std::string sceneName(int copies) {
  return "WORLD 01 x" + std::to_string(copies);
}

/// A scratch assets folder: the game's own settings, sprites, sounds and resources, WORLD 01 with its
/// map's tile layers repeated side by side, and an empty scene.
struct GrownAssets {
  fs::path dir = fs::temp_directory_path() / ("tw_bench_scene_" + std::to_string(getpid()));

  GrownAssets() {
    const fs::path source = TW_ASSETS_DIR;
    fs::create_directories(dir / "scenes");
    fs::copy_file(source / "project.json", dir / "project.json");
    for (const char* sub : {"sprites", "resources", "sounds"})
      if (fs::exists(source / sub)) fs::create_directory_symlink(source / sub, dir / sub);
    std::ifstream in(source / "scenes" / "WORLD 01.json");
    const tw::Json world = tw::Json::parse(in);
    const std::string mapName = world.value("map", "");
    fs::create_directories(dir / "maps" / fs::path(mapName).parent_path());
    fs::create_directory_symlink(source / "maps" / "tilesets", dir / "maps" / "tilesets");
    std::ifstream mapIn(source / "maps" / mapName);
    const tw::Json map = tw::Json::parse(mapIn);
    for (int copies : kCopies) {
      const std::string grownMap =
          fs::path(mapName).replace_extension("").string() + "_x" + std::to_string(copies) + ".tmj";
      std::ofstream(dir / "maps" / grownMap) << grow(map, copies).dump();
      tw::Json scene = world;
      scene["map"] = grownMap;
      std::ofstream(dir / "scenes" / (sceneName(copies) + ".json")) << scene.dump();
    }
    std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";
  }
  ~GrownAssets() { fs::remove_all(dir); }

 private:
  /// The map with each row of every tile layer repeated `copies` times.
  static tw::Json grow(const tw::Json& map, int copies) {
    tw::Json grown = map;
    const int width = map["width"].get<int>();
    grown["width"] = width * copies;
    for (tw::Json& layer : grown["layers"]) {
      if (layer.value("type", "") != "tilelayer") continue;
      const tw::Json data = layer["data"];
      const int height = layer["height"].get<int>();
      tw::Json rows = tw::Json::array();
      for (int y = 0; y < height; ++y)
        for (int k = 0; k < copies; ++k)
          for (int x = 0; x < width; ++x) rows.push_back(data[static_cast<size_t>(y * width + x)]);
      layer["data"] = rows;
      layer["width"] = width * copies;
    }
    return grown;
  }
};

GrownAssets& assets() {
  static GrownAssets a;
  return a;
}

std::unique_ptr<tw::Runtime> makeRuntime() {
  auto rt = std::make_unique<tw::Runtime>(bench::gameRegistry(), tw::RuntimeConfig{assets().dir.string()},
                                          tw::makeMemoryPreferences());
  tw::installSystems(*rt);
  rt->log().keepInMemory();
  rt->loadSceneNow("Empty");
  return rt;
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Phases {
  double load = 0, firstStep = 0, unload = 0;
  int colliders = 0;
};

/// One load, first frame (one fixed step) and unload of the level with `copies` tile groups.
Phases measureOnce(int copies) {
  auto rt = makeRuntime();
  Phases p;
  auto t = Clock::now();
  rt->loadSceneNow(sceneName(copies));
  p.load = msSince(t);
  p.colliders = rt->physics()->world().colliderCount();
  t = Clock::now();
  rt->tick(0.02);
  p.firstStep = msSince(t);
  t = Clock::now();
  rt->loadSceneNow("Empty");
  p.unload = msSince(t);
  return p;
}

void BM_LoadStepUnload(benchmark::State& s) {
  const int copies = static_cast<int>(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(measureOnce(copies).load);
}
BENCHMARK(BM_LoadStepUnload)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

void printRatios() {
  std::printf("%-8s %9s %12s %14s %12s   (ms, best of several runs; per-copy ratio to x1)\n", "copies",
              "colliders", "load", "first step", "unload");
  Phases base;
  for (size_t i = 0; i < std::size(kCopies); ++i) {
    const int copies = kCopies[i];
    const int rounds = copies >= 64 ? 3 : 10;
    Phases best{1e9, 1e9, 1e9};
    for (int r = 0; r < rounds; ++r) {
      const Phases p = measureOnce(copies);
      best = {std::min(best.load, p.load), std::min(best.firstStep, p.firstStep),
              std::min(best.unload, p.unload), p.colliders};
    }
    if (i == 0) base = best;
    const double n = static_cast<double>(copies);
    std::printf("x%-7d %9d %7.2f (%4.2f) %9.2f (%4.2f) %7.2f (%4.2f)\n", copies, best.colliders, best.load,
                best.load / (base.load * n), best.firstStep, best.firstStep / (base.firstStep * n),
                best.unload, best.unload / (base.unload * n));
  }
  std::printf("goal: ratios near 1 (linear), WORLD 01 (x1) load under 5 ms\n");
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printRatios);
}
