// The cost of one Runtime::tick with 1,000 objects each carrying an empty per-frame component, against
// a bare loop making the same 1,000 virtual calls through pointers, printed as a ratio; and the heap
// allocations of a steady-state frame (the goal is zero: a frame that allocates fragments the heap
// and its cost grows with the scene).
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_runtime_frame
//   ./build/release/bench/bench_runtime_frame

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/builtins.h"
#include "platform/core/runtime.h"

// --- Counting every heap allocation of the executable ----------------------------------------------

#include "bench_main.h"

namespace {
size_t gAllocations = 0;

void* countedAlloc(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
  ++gAllocations;
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return countedAlloc(size);
}
void* operator new[](std::size_t size) {
  return countedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return countedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return countedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

// --- The scene ---------------------------------------------------------------------------------------

namespace {

constexpr int kObjects = 1000;
constexpr double kFrame = 1.0 / 60.0;

/// Overrides the per-frame moment and does nothing in it: what remains is the runtime's own cost.
class EmptyFrame : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<EmptyFrame>&) {}
  void onFrame() override {}
};

const tw::ComponentRegistry& registry() {
  static const tw::ComponentRegistry* r = [] {
    auto* reg = new tw::ComponentRegistry();
    tw::registerPlatformComponents(*reg);
    reg->add<EmptyFrame>("EmptyFrame");
    return reg;
  }();
  return *r;
}

struct Scene {
  // No assets folder: default project settings.
  tw::Runtime rt{registry(), tw::RuntimeConfig{"no-assets"}, tw::makeMemoryPreferences()};
  /// The same components, for the bare loop: same objects, same memory.
  std::vector<tw::Component*> components;

  explicit Scene(bool withSystems) {
    if (withSystems) tw::installSystems(rt);
    for (int i = 0; i < kObjects; ++i)
      components.push_back(rt.createObject("Object " + std::to_string(i)).addComponent<EmptyFrame>());
    for (int i = 0; i < 10; ++i) rt.tick(kFrame);  // starts run, lists settle
  }
  void tick() { rt.tick(kFrame); }
  void bareLoop() {
    for (tw::Component* c : components) c->onFrame();
    benchmark::ClobberMemory();
  }
};

void BM_RuntimeTick(benchmark::State& state) {
  Scene scene(false);
  for (auto _ : state) scene.tick();
}
void BM_RuntimeTickWithSystems(benchmark::State& state) {
  Scene scene(true);
  for (auto _ : state) scene.tick();
}
void BM_BareVirtualLoop(benchmark::State& state) {
  Scene scene(false);
  for (auto _ : state) scene.bareLoop();
}
BENCHMARK(BM_RuntimeTick);
BENCHMARK(BM_RuntimeTickWithSystems);
BENCHMARK(BM_BareVirtualLoop);

// Same-run timing: the best of several trials of each, so machine noise does not pick the winner.
template <class Fn>
double secondsPer(int rounds, Fn&& fn) {
  double best = 1e9;
  for (int trial = 0; trial < 7; ++trial) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) fn();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best / rounds;
}

/// Allocations over `frames` steady frames, in total: one every hundred frames still shows.
size_t allocationsOver(Scene& scene, int frames) {
  const size_t before = gAllocations;
  for (int i = 0; i < frames; ++i) scene.tick();
  return gAllocations - before;
}

void printSummary() {
  Scene plain(false);
  Scene systems(true);
  const double bare = secondsPer(20000, [&] { plain.bareLoop(); });
  const double tick = secondsPer(20000, [&] { plain.tick(); });
  const double tickSystems = secondsPer(5000, [&] { systems.tick(); });
  std::printf("bare loop, %d virtual calls    %8.2f us\n", kObjects, bare * 1e6);
  std::printf("Runtime::tick                   %8.2f us   ratio %.2f\n", tick * 1e6, tick / bare);
  std::printf("Runtime::tick, systems installed %7.2f us   ratio %.2f\n", tickSystems * 1e6,
              tickSystems / bare);
  std::printf("heap allocations in 1000 steady frames: %zu (systems installed: %zu), goal 0\n",
              allocationsOver(plain, 1000), allocationsOver(systems, 1000));
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printSummary);
}
