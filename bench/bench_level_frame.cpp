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
// Any shipped section: `--scene NAME` plays that scene by the first row of the play-through proofs
// that starts there, and reports the same, plus the executable's frames a second on one core and its
// peak memory. `--sections` first loads every shipped scene (the load time of each; goal under 5 ms),
// counts its enemies and moving bodies, and then reports so on the busiest section.
//
//   cmake --preset release && cmake --build build/release -j6 --target bench_level_frame trapworlds
//   ./build/release/bench/bench_level_frame --benchmark_filter=none
//   ./build/release/bench/bench_level_frame --benchmark_filter=none --scene "WORLD 05"
//   ./build/release/bench/bench_level_frame --benchmark_filter=none --sections

// The counting operator new below hands out malloc'ed memory and its delete frees it; GCC cannot see
// that they pair once they are inlined into library code, so its mismatch warning is off here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <string>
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

namespace fs = std::filesystem;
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

/// How one section is played for the figures: its scene and script, the frames measured, and how far
/// the cat must get in them for the run to count as played.
struct Play {
  std::string assetsDir = TW_ASSETS_DIR;
  std::string scene = "WORLD 01";
  std::string script = bench::kScript;
  uint64_t from = bench::kRunFrom, to = bench::kRunTo;
  // The steady frames start from the cat standing where the script is cut off here.
  uint64_t standAt = bench::kRunTo;
  double minRun = 50.0;
  std::string title;

  /// The level with its script cut off at `to` (the measured frames), or at `last`.
  /// Where the runs that go on past the section let the cat stand.
  uint64_t steadyCut() const { return standAt ? standAt : to; }
  /// The last frame of the script (the cut and the controls let go) before jumping in place.
  uint64_t jumpFrom() const { return std::max(steadyCut() + 1, bench::kStandFrom); }
  std::unique_ptr<PlayingLevel> start() const { return startCutAt(to); }
  std::unique_ptr<PlayingLevel> startCutAt(uint64_t last) const {
    return std::make_unique<PlayingLevel>(assetsDir, scene,
                                          tw::InputScript::parse(bench::scriptUpTo(script, last), script));
  }
};

/// Whether the cat, its controls let go at frame `cut`, is still in the section when the steady
/// frames end, alive where it stood and the game time running.
bool standsThere(const Play& play, uint64_t cut) {
  const auto level = play.startCutAt(cut);
  level->runTo(cut);
  const tw::GameObject* cat = level->rt->find("Neko");
  if (!cat) return false;
  const float y = cat->position().y;
  const double gameStart = level->rt->time().gameTime;
  const uint64_t last = 2 * kSteadyFrames;
  level->runTo(last);
  cat = level->rt->find("Neko");
  return level->rt->scenes().activeScene() == play.scene && cat && cat->position().y > y - 0.5f &&
         level->rt->time().gameTime - gameStart > 0.9 * static_cast<double>(last - cut) * bench::kFrame;
}

/// A shipped section's play: its proof row's frames from the offer's close, up to the last frame of
/// the row still in the scene (a row may go on into the next scene).
std::optional<Play> sectionPlay(const std::string& scene) {
  const std::optional<bench::SectionPlay> row = bench::sectionPlay(scene);
  if (!row) return std::nullopt;
  Play play;
  play.scene = scene;
  play.script = row->script;
  play.title = "\"" + scene + "\" played by " + fs::path(row->script).filename().string();
  play.to = row->frames;
  std::vector<uint64_t> onGround;  // frames after five on the ground (no vertical motion)
  {
    const auto level = play.start();
    int still = 0;
    while (level->frameNumber() < row->frames) {
      level->frame();
      if (level->rt->scenes().activeScene() != scene) break;
      play.to = level->frameNumber();
      const tw::GameObject* cat = level->rt->find("Neko");
      const tw::RigidBody2D* body = cat ? cat->getComponent<tw::RigidBody2D>() : nullptr;
      still = body && body->velocity().y == 0.0f ? still + 1 : 0;
      if (still >= 5) onGround.push_back(play.to);
    }
  }
  // The steady frames need the cat left standing somewhere it stays alive, in the section, the game
  // going on: the latest such moment, tried back from the end a second at a time (a dozen tries).
  play.standAt = 0;
  uint64_t tried = UINT64_MAX;
  int tries = 0;
  for (auto it = onGround.rbegin(); it != onGround.rend() && tries < 12; ++it) {
    if (*it + 60 > tried) continue;
    ++tries;
    tried = *it;
    if (standsThere(play, tried)) {
      play.standAt = tried;
      break;
    }
  }
  play.minRun = 5.0;
  return play;
}

/// Frames from..to of a fresh level against as many steps of its bare world, in turn so machine noise
/// hits both alike. Returns false when the game did not play (its time stood still, or the cat did not
/// get across).
bool measurePlaying(const Play& play) {
  Spread bare, frame, ratio;
  double gameSeconds = 0.0, fromX = 0.0, toX = 0.0;
  size_t bodies = 0;
  const int frames = static_cast<int>(play.to - play.from + 1);
  for (int trial = 0; trial < kTrials; ++trial) {
    const auto level = play.start();
    level->runTo(play.from - 1);
    BareLevel b(*level->rt);
    bodies = b.bodies();
    const double gameStart = level->rt->time().gameTime;
    fromX = level->catX();
    const double bareStep = bench::secondsPerCall(frames, [&] { b.step(); });
    const double levelFrame = bench::secondsPerCall(frames, [&] { level->frame(); });
    gameSeconds = level->rt->time().gameTime - gameStart;
    toX = level->catX();
    // At 60 frames a second five frames of six take a physics step: the game's cost per step, its
    // frames without a step included, is set against the bare step.
    const double steps = std::round(gameSeconds / bench::kStep);
    bare.add(bareStep);
    frame.add(levelFrame);
    ratio.add(levelFrame * frames / steps / bareStep);
  }
  std::printf("%s (%zu bodies)\n", play.title.c_str(), bodies);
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
  std::printf(
      "  each trial: frames %llu-%llu, %.2f s of game time (%.0f steps), the cat from x %.1f to %.1f\n",
      static_cast<unsigned long long>(play.from), static_cast<unsigned long long>(play.to), gameSeconds,
      std::round(gameSeconds / bench::kStep), fromX, toX);
  const bool played = gameSeconds > 0.9 * frames * bench::kFrame && toX - fromX > play.minRun;
  if (!played) std::printf("  NOT PLAYING: the game stood still, the ratio above measures nothing\n");
  return played;
}

/// Heap allocations of steady frames of the real level: standing after the play-through (frames
/// 20,000 to 40,000), then jumping in place (its second 20,000 frames).
void countAllocations(const Play& play) {
  if (play.standAt == 0) {
    std::printf("  heap allocations in steady frames: not counted, the cat stays alive nowhere it stops\n");
    return;
  }
  const auto level = play.startCutAt(play.standAt);
  level->runTo(kSteadyFrames);
  gCounting = true;
  long before = gAllocations.load();
  level->runTo(2 * kSteadyFrames);
  const long standing = gAllocations.load() - before;
  gCounting = false;
  for (uint64_t i = 0; i < kSteadyFrames; ++i) level->jumpingFrame();
  const double gameStart = level->rt->time().gameTime;
  gCounting = true;
  before = gAllocations.load();
  for (uint64_t i = 0; i < kSteadyFrames; ++i) level->jumpingFrame();
  const long jumping = gAllocations.load() - before;
  gCounting = false;
  const tw::GameObject* cat = level->rt->find("Neko");
  std::printf(
      "  heap allocations in %llu steady frames: %ld standing, %ld jumping (%.0f s of game time, in \"%s\", "
      "the cat left at frame %llu, at x %.2f y %.2f; goal 0)\n",
      static_cast<unsigned long long>(kSteadyFrames), standing, jumping,
      level->rt->time().gameTime - gameStart, level->rt->scenes().activeScene().c_str(),
      static_cast<unsigned long long>(play.standAt), cat ? cat->position().x : 0.0,
      cat ? cat->position().y : 0.0);
}

/// The section played from its start to its end (or to where the cat can stand), then jumping in
/// place, as fast as one core goes.
void framesPerSecond(const Play& play) {
  Spread rate;
  constexpr uint64_t kFrames = 50000;
  double gameSeconds = 0.0;
  for (int trial = 0; trial < 3; ++trial) {
    const auto level = play.startCutAt(play.steadyCut());
    const double seconds = bench::secondsPerCall(1, [&] {
      level->runTo(play.jumpFrom());
      while (level->frameNumber() < kFrames) level->jumpingFrame();
    });
    rate.add(static_cast<double>(kFrames) / seconds);
    gameSeconds = level->rt->time().gameTime;
  }
  std::printf(
      "  played, then jumping: %.0f / %.0f / %.0f frames a second (with the level's load; %.0f s of game "
      "time)\n",
      rate.at(0), rate.at(0.5), rate.at(1), gameSeconds);
}

/// The executable itself, headless, pinned to one core: the section's script up to where the cat can
/// stand, then jumping in place up to 100,000 frames; its frames a second (start-up included) and its peak
/// resident memory.
void executableRun(const Play& play) {
  constexpr uint64_t kFrames = 100000;
  const fs::path script = fs::temp_directory_path() / ("tw-bench-script-" + std::to_string(::getpid()));
  const fs::path dump = fs::temp_directory_path() / ("tw-bench-dump-" + std::to_string(::getpid()) + ".json");
  {
    std::ofstream out(script);
    out << bench::scriptUpTo(play.script, play.steadyCut());
    for (uint64_t f = play.jumpFrom() + 1; f < kFrames; f += 40)
      out << f << " press Jump\n" << f + 20 << " release Jump\n";
  }
  Spread rate, wall, peak;
  for (int trial = 0; trial < 5; ++trial) {
    const std::string frames = std::to_string(kFrames);
    std::vector<std::string> args = {
        TW_TRAPWORLDS_EXE, "--headless", "--memory-prefs", "--assets", play.assetsDir, "--scene",
        play.scene,        "--frames",   frames,           "--input",  script.string()};
    if (trial == 0) args.insert(args.end(), {"--dump", dump.string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto startTime = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(trial % static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN))), &one);
      ::sched_setaffinity(0, sizeof one, &one);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("  the executable failed (status %d)\n", status);
      break;
    }
    // Pinned to one core it shares that core with whatever else runs there: its own processor time is
    // the figure, the wall time beside it.
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    rate.add(static_cast<double>(kFrames) / cpu);
    wall.add(static_cast<double>(kFrames) / seconds);
    peak.add(static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  fs::remove(script);
  if (rate.values.empty()) return;
  std::ifstream dumped(dump);
  const nlohmann::json end = nlohmann::json::parse(dumped, nullptr, false);
  fs::remove(dump);
  if (end.is_object())
    std::printf("  the executable's run: %.0f s of game time, ending in \"%s\"\n", end.value("gameTime", 0.0),
                end.value("scene", "").c_str());
  std::printf(
      "  the executable, one core, %llu frames: %.0f / %.0f / %.0f frames a second of its processor time "
      "(goal >= 50,000; of wall time %.0f / %.0f / %.0f)\n",
      static_cast<unsigned long long>(kFrames), rate.at(0), rate.at(0.5), rate.at(1), wall.at(0),
      wall.at(0.5), wall.at(1));
  std::printf("  its peak memory %.1f / %.1f / %.1f MB (goal under 32 MB)\n", peak.at(0), peak.at(0.5),
              peak.at(1));
}

bool gPlayed = true;

void reportOn(const Play& play, bool executable) {
  gPlayed &= measurePlaying(play);
  countAllocations(play);
  framesPerSecond(play);
  if (executable) executableRun(play);
}

/// The load of every shipped scene (a fresh runtime each time, only the load timed), and how busy each
/// is just after it: enemies (objects tagged Enemy...) and moving bodies (dynamic and kinematic).
/// Returns the busiest scene that has a play-through.
std::string loadEveryScene() {
  std::printf(
      "shipped scenes: load time min / median / max of 9 loads (goal under 5 ms), enemies, moving bodies\n");
  const std::vector<std::string> scenes = bench::shippedScenes();
  std::vector<Spread> load(scenes.size());
  std::vector<int> enemies(scenes.size()), movers(scenes.size());
  // The scenes are loaded in turn, so a moment of noise on the machine hits every scene alike. The
  // first round reads the files from disk into the page cache; the figures are of the rounds after.
  for (int round = -1; round < 9; ++round) {
    for (size_t i = 0; i < scenes.size(); ++i) {
      auto rt = std::make_unique<tw::Runtime>(bench::gameRegistry(), tw::RuntimeConfig{TW_ASSETS_DIR},
                                              tw::makeMemoryPreferences());
      rt->log().keepInMemory();
      tw::Runtime* raw = rt.get();
      app::RunFrontEnd frontEnd(
          TW_ASSETS_DIR, rt->log(), [raw] { return raw->time().realTime; }, app::RewardAnswer::Accept,
          rt->settings().hostRewardDelay);
      rt->setFrontEnd(&frontEnd);
      tw::installSystems(*rt);
      const double seconds = bench::secondsPerCall(1, [&] { rt->loadSceneNow(scenes[i]); });
      if (round >= 0) load[i].add(seconds);
      enemies[i] = movers[i] = 0;
      rt->forEachObject([&](tw::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (o.tag().rfind("Enemy", 0) == 0) ++enemies[i];
        if (auto* rb = o.getComponent<tw::RigidBody2D>(); rb && rb->bodyType != tw::BodyType::Static)
          ++movers[i];
      });
      rt.reset();
    }
  }
  std::string busiest;
  int most = -1;
  for (size_t i = 0; i < scenes.size(); ++i) {
    const bool played = bench::sectionPlay(scenes[i]).has_value();
    std::printf("  %-18s %6.2f / %6.2f / %6.2f ms  %3d enemies  %3d moving%s\n",
                ("\"" + scenes[i] + "\"").c_str(), load[i].at(0) * 1e3, load[i].at(0.5) * 1e3,
                load[i].at(1) * 1e3, enemies[i], movers[i], played ? "" : "  (no play-through)");
    if (played && enemies[i] + movers[i] > most) {
      most = enemies[i] + movers[i];
      busiest = scenes[i];
    }
  }
  return busiest;
}

enum class Mode { World01, Scene, Sections };
Mode gMode = Mode::World01;
std::string gScene;

void printRatios() {
  if (gMode == Mode::World01) {
    for (int copies : {1, 16}) {
      const LevelAssets assets(copies);
      Play play;
      play.assetsDir = assets.dir();
      play.title = std::to_string(copies) + (copies == 1 ? " copy" : " copies") + " of section 1";
      reportOn(play, false);
    }
    return;
  }
  const std::string scene = gMode == Mode::Scene ? gScene : loadEveryScene();
  if (gMode == Mode::Sections) std::printf("busiest section: \"%s\"\n", scene.c_str());
  const std::optional<Play> play = sectionPlay(scene);
  if (!play) {
    std::printf("\"%s\" has no play-through in %s/sections.txt\n", scene.c_str(), TW_PROOFS_DIR);
    gPlayed = false;
    return;
  }
  reportOn(*play, true);
}

}  // namespace

int main(int argc, char** argv) {
  gTrace = std::getenv("TW_BENCH_ALLOCATIONS") != nullptr;
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scene" && i + 1 < argc) {
      gMode = Mode::Scene;
      gScene = argv[++i];
    } else if (a == "--sections") {
      gMode = Mode::Sections;
    } else {
      std::fprintf(stderr, "usage: %s [benchmark options] [--scene NAME | --sections]\n", argv[0]);
      return 2;
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  printRatios();
  benchmark::Shutdown();
  return gPlayed ? 0 : 1;
}
