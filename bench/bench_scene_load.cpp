// Scene load, first step and unload as the level grows: WORLD 01 with its tile groups laid out 1, 4,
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

#include "flow/register_game.h"
#include "platform/core/builtins.h"
#include "platform/core/runtime.h"

#include "bench_main.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies[] = {1, 4, 16, 64};
// Further along x than WORLD 01 reaches, so copies never overlap.
constexpr float kCopyWidth = 256.0f;

const tw::ComponentRegistry& registry() {
  static const tw::ComponentRegistry* r = [] {
    auto* reg = new tw::ComponentRegistry();
    tw::registerPlatformComponents(*reg);
    game::registerGameComponents(*reg);
    return reg;
  }();
  return *r;
}

std::string sceneName(int copies) {
  return "WORLD 01 x" + std::to_string(copies);
}

/// A scratch assets folder: the game's own settings, sprites and resources, plus the grown levels
/// and an empty scene.
struct GrownAssets {
  fs::path dir = fs::temp_directory_path() / ("tw_bench_scene_" + std::to_string(getpid()));
  int tiles[4] = {};

  GrownAssets() {
    const fs::path source = TW_ASSETS_DIR;
    fs::create_directories(dir / "scenes");
    fs::copy_file(source / "project.json", dir / "project.json");
    for (const char* sub : {"sprites", "resources", "sounds"})
      if (fs::exists(source / sub)) fs::create_directory_symlink(source / sub, dir / sub);
    std::ifstream in(source / "scenes" / "WORLD 01.json");
    tw::Json world = tw::Json::parse(in);
    // WORLD 01 draws its layout in a Tiled map; the same tiles as JSON objects grow here.
    std::ifstream layoutFile(fs::path(TW_BENCH_DATA_DIR) / "world01_section1_layout.json");
    const tw::Json layout = tw::Json::parse(layoutFile);
    world.erase("map");
    for (const auto& o : layout["objects"]) world["objects"].push_back(o);
    for (size_t i = 0; i < std::size(kCopies); ++i) write(world, kCopies[i], tiles[i]);
    std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";
  }
  ~GrownAssets() { fs::remove_all(dir); }

 private:
  static int countColliders(const tw::Json& object) {
    int n = 0;
    for (const auto& c : object.value("components", tw::Json::array()))
      if (c.value("type", "") == "BoxCollider2D") ++n;
    for (const auto& child : object.value("children", tw::Json::array())) n += countColliders(child);
    return n;
  }

  void write(const tw::Json& world, int copies, int& tileCount) const {
    tw::Json scene = world;
    tw::Json& objects = scene["objects"];
    tw::Json level;
    for (const auto& o : objects)
      if (o.value("name", "") == "Level") level = o;
    tileCount = 0;
    for (int k = 1; k < copies; ++k) {
      tw::Json copy = level;
      copy["name"] = "Level " + std::to_string(k + 1);
      copy["position"] = tw::Json::array({kCopyWidth * static_cast<float>(k), 0.0f});
      objects.push_back(copy);
    }
    for (const auto& o : objects) tileCount += countColliders(o);
    std::ofstream(dir / "scenes" / (sceneName(copies) + ".json")) << scene.dump();
  }
};

GrownAssets& assets() {
  static GrownAssets a;
  return a;
}

std::unique_ptr<tw::Runtime> makeRuntime() {
  auto rt = std::make_unique<tw::Runtime>(registry(), tw::RuntimeConfig{assets().dir.string()},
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
};

/// One load, first frame (one fixed step) and unload of the level with `copies` tile groups.
Phases measureOnce(int copies) {
  auto rt = makeRuntime();
  Phases p;
  auto t = Clock::now();
  rt->loadSceneNow(sceneName(copies));
  p.load = msSince(t);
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
  std::printf("%-8s %8s %12s %14s %12s   (ms, best of several runs; per-tile ratio to x1)\n", "copies",
              "tiles", "load", "first step", "unload");
  Phases base;
  for (size_t i = 0; i < std::size(kCopies); ++i) {
    const int copies = kCopies[i];
    const int rounds = copies >= 64 ? 3 : 10;
    Phases best{1e9, 1e9, 1e9};
    for (int r = 0; r < rounds; ++r) {
      const Phases p = measureOnce(copies);
      best = {std::min(best.load, p.load), std::min(best.firstStep, p.firstStep),
              std::min(best.unload, p.unload)};
    }
    if (i == 0) base = best;
    const double n = static_cast<double>(copies);
    std::printf("x%-7d %8d %7.2f (%4.2f) %9.2f (%4.2f) %7.2f (%4.2f)\n", copies, assets().tiles[i], best.load,
                best.load / (base.load * n), best.firstStep, best.firstStep / (base.firstStep * n),
                best.unload, best.unload / (base.unload * n));
  }
  std::printf("goal: ratios near 1 (linear), WORLD 01 (x1) load under 5 ms\n");
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printRatios);
}
