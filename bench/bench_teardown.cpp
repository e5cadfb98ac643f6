// Tearing down a run with many root objects: 25,000 to 200,000 roots, destroyed with the runtime. The
// time per root should stay flat (a one-by-one removal from the root list made it grow with the count).
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_teardown
//   ./build/release/bench/bench_teardown

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics2d.h"

#include "bench_main.h"

namespace {

std::map<int64_t, double> secondsPerRoot;

const tw::ComponentRegistry& registry() {
  static const tw::ComponentRegistry* r = [] {
    auto* reg = new tw::ComponentRegistry();
    tw::registerPlatformComponents(*reg);
    return reg;
  }();
  return *r;
}

void BM_TeardownRoots(benchmark::State& state) {
  const int64_t roots = state.range(0);
  double total = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<tw::Runtime>(registry(), tw::RuntimeConfig{TW_ASSETS_DIR},
                                            tw::makeMemoryPreferences());
    for (int64_t i = 0; i < roots; ++i) rt->createObject("root");
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    rt.reset();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  secondsPerRoot[roots] = total / static_cast<double>(state.iterations()) / static_cast<double>(roots);
}
BENCHMARK(BM_TeardownRoots)->Arg(25000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

std::map<int64_t, double> secondsPerTile;

// Solid tiles that never touch (a checkerboard), torn down before any physics step: removing the
// engine's shapes one by one once searched its list of new shapes each time.
void BM_TeardownSolidTiles(benchmark::State& state) {
  const int64_t tiles = state.range(0);
  double total = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<tw::Runtime>(registry(), tw::RuntimeConfig{TW_ASSETS_DIR},
                                            tw::makeMemoryPreferences());
    tw::installSystems(*rt);
    tw::GameObject& ground = rt->createObject("Ground");
    for (int64_t i = 0; i < tiles; ++i) {
      tw::GameObject& tile = rt->createObject("Tile", &ground);
      tile.setLocalPosition({static_cast<float>(i % 500) * 2.0f, static_cast<float>(i / 500) * 2.0f, 0.0f});
      tile.addComponent<tw::BoxCollider2D>();
    }
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    rt.reset();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  secondsPerTile[tiles] = total / static_cast<double>(state.iterations()) / static_cast<double>(tiles);
}
BENCHMARK(BM_TeardownSolidTiles)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void printRatios() {
  const double ratio = secondsPerRoot[200000] / secondsPerRoot[25000];
  std::printf("time per root, 200,000 roots against 25,000: %.2fx (1 is linear)\n", ratio);
  const double tileRatio = secondsPerTile[50000] / secondsPerTile[12500];
  std::printf("time per solid tile, 50,000 tiles against 12,500: %.2fx (1 is linear)\n", tileRatio);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printRatios);
}
