// A headless frame of WORLD 01 while it is played (the offer closed, physics stepping, the cat running
// and jumping across the first section by its play-through script: the game's own components,
// physics, visibility, animators and sound bookkeeping at the headless run's 60 frames a second,
// nothing drawn) against a bare engine world holding the same bodies, stepped directly: the game's
// time per physics step (its frames without a step counted in) over the bare step. The same for the section
// copied 16 times into one long map: the frame should cost what the awake bodies and the visible sprites
// cost, not grow with the level. Printed as ratios measured in the same run (goal <= 1.0), with the
// game time each measurement advanced: a run whose game stood still fails instead of passing.
// Then the heap allocations of steady frames of the real level (standing, then jumping in place;
// goal 0), and frames a second of the whole play on one core.
//
//   cmake --preset release && cmake --build build/release -j6 --target bench_level_frame
//   ./build/release/bench/bench_level_frame --benchmark_filter=none

// The counting operator new below hands out malloc'ed memory and its delete frees it; GCC cannot see
// that they pair once they are inlined into library code, so its mismatch warning is off here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench_main.h"
#include "playing_level.h"

// Every heap allocation of the process is counted, so a frame's can be read off.
// With TW_BENCH_ALLOCATIONS set, each one counted prints the calls that led to it (to find them).
namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
bool gTrace = false;
thread_local bool tTracing = false;

void* counted(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gTrace && gCounting.load(std::memory_order_relaxed) && !tTracing) {
    tTracing = true;
    void* frames[12];
    const int n = backtrace(frames, 12);
    std::fprintf(stderr, "--- allocation of %zu bytes\n", size);
    backtrace_symbols_fd(frames, n, 2);
    tTracing = false;
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t size) {
  return counted(size);
}
void* operator new[](std::size_t size) {
  return counted(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using bench::BareLevel;
using bench::LevelAssets;
using bench::PlayingLevel;

constexpr int kTrials = 15;
constexpr uint64_t kSteadyFrames = 20000;

void BM_BareLevelStep(benchmark::State& s) {
  PlayingLevel level(TW_ASSETS_DIR);
  BareLevel bare(*level.rt);
  for (auto _ : s) bare.step();
}
void BM_PlayingLevelFrame(benchmark::State& s) {
  auto level = std::make_unique<PlayingLevel>(TW_ASSETS_DIR);
  for (auto _ : s) {
    if (level->frameNumber() >= bench::kRunTo) {
      s.PauseTiming();
      level = std::make_unique<PlayingLevel>(TW_ASSETS_DIR);
      level->runTo(bench::kRunFrom - 1);
      s.ResumeTiming();
    }
    level->frame();
  }
}
BENCHMARK(BM_BareLevelStep);
BENCHMARK(BM_PlayingLevelFrame);

struct Spread {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  double at(double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
  }
};

/// Frames kRunFrom..kRunTo of a fresh level against as many steps of its bare world, in turn so machine
/// noise hits both alike. Returns false when the game did not play (its time stood still, or the cat
/// did not cross the section).
bool measurePlaying(const LevelAssets& assets) {
  Spread bare, frame, ratio;
  double gameSeconds = 0.0, fromX = 0.0, toX = 0.0;
  size_t bodies = 0;
  const int frames = static_cast<int>(bench::kRunTo - bench::kRunFrom + 1);
  for (int trial = 0; trial < kTrials; ++trial) {
    PlayingLevel level(assets.dir());
    level.runTo(bench::kRunFrom - 1);
    BareLevel b(*level.rt);
    bodies = b.bodies();
    const double gameStart = level.rt->time().gameTime;
    fromX = level.catX();
    const double bareStep = bench::secondsPerCall(frames, [&] { b.step(); });
    const double levelFrame = bench::secondsPerCall(frames, [&] { level.frame(); });
    gameSeconds = level.rt->time().gameTime - gameStart;
    toX = level.catX();
    // At 60 frames a second five frames of six take a physics step: the game's cost per step, its
    // frames without a step included, is set against the bare step.
    const double steps = std::round(gameSeconds / bench::kStep);
    bare.add(bareStep);
    frame.add(levelFrame);
    ratio.add(levelFrame * frames / steps / bareStep);
  }
  std::printf("%2d cop%s of section 1 (%zu bodies)\n", assets.copies(), assets.copies() == 1 ? "y" : "ies",
              bodies);
  std::printf("  bare engine step          %7.2f / %7.2f / %7.2f us (min / median / max of %d trials)\n",
              bare.at(0) * 1e6, bare.at(0.5) * 1e6, bare.at(1) * 1e6, kTrials);
  std::printf("  playing frame (1/60 s)    %7.2f / %7.2f / %7.2f us\n", frame.at(0) * 1e6,
              frame.at(0.5) * 1e6, frame.at(1) * 1e6);
  std::printf("  game per step / bare step %7.3f / %7.3f / %7.3f (goal <= 1.0)\n", ratio.at(0), ratio.at(0.5),
              ratio.at(1));
  // On a shared machine a trial of a few milliseconds is often cut by another process: the fastest
  // of each is the figure least touched by it.
  std::printf("  fastest game per step / fastest bare step %.3f\n",
              frame.at(0) * frames / std::round(gameSeconds / bench::kStep) / bare.at(0));
  std::printf("  each trial: %d frames, %.2f s of game time (%.0f steps), the cat from x %.1f to %.1f\n",
              frames, gameSeconds, std::round(gameSeconds / bench::kStep), fromX, toX);
  const bool played = gameSeconds > 0.9 * frames * bench::kFrame && toX - fromX > 50.0;
  if (!played) std::printf("  NOT PLAYING: the game stood still, the ratio above measures nothing\n");
  return played;
}

/// Heap allocations of steady frames of the real level: standing at the section's end (frames 20,000
/// to 40,000, after the play-through), then jumping in place (its second 20,000 frames).
void countAllocations(const LevelAssets& assets) {
  PlayingLevel level(assets.dir());
  level.runTo(kSteadyFrames);
  gCounting = true;
  long before = gAllocations.load();
  level.runTo(2 * kSteadyFrames);
  const long standing = gAllocations.load() - before;
  gCounting = false;
  for (uint64_t i = 0; i < kSteadyFrames; ++i) level.jumpingFrame();
  const double gameStart = level.rt->time().gameTime;
  gCounting = true;
  before = gAllocations.load();
  for (uint64_t i = 0; i < kSteadyFrames; ++i) level.jumpingFrame();
  const long jumping = gAllocations.load() - before;
  gCounting = false;
  std::printf(
      "  heap allocations in %llu steady frames: %ld standing, %ld jumping (%.0f s of game time, "
      "the cat at y %.2f; goal 0)\n",
      static_cast<unsigned long long>(kSteadyFrames), standing, jumping,
      level.rt->time().gameTime - gameStart, level.rt->find("Neko")->position().y);
}

/// The section played from its start to its end, then jumping in place, as fast as one core goes.
void framesPerSecond(const LevelAssets& assets) {
  Spread rate;
  constexpr uint64_t kFrames = 50000;
  for (int trial = 0; trial < 3; ++trial) {
    PlayingLevel level(assets.dir());
    const double seconds = bench::secondsPerCall(1, [&] {
      level.runTo(bench::kStandFrom);
      while (level.frameNumber() < kFrames) level.jumpingFrame();
    });
    rate.add(static_cast<double>(kFrames) / seconds);
  }
  std::printf("  played, then jumping: %.0f / %.0f / %.0f frames a second (with the level's load)\n",
              rate.at(0), rate.at(0.5), rate.at(1));
}

bool gPlayed = true;

void printRatios() {
  for (int copies : {1, 16}) {
    const LevelAssets assets(copies);
    gPlayed &= measurePlaying(assets);
    countAllocations(assets);
    framesPerSecond(assets);
  }
}

}  // namespace

int main(int argc, char** argv) {
  gTrace = std::getenv("TW_BENCH_ALLOCATIONS") != nullptr;
  bench::runThenPrint(argc, argv, printRatios);
  return gPlayed ? 0 : 1;
}
