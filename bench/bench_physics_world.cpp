// One fixed step of a level-sized scene: 300 static tiles (each its own body, as scenes build them),
// 50 dynamic boxes and a player, through PhysicsWorld (contact events included) and through a bare
// engine world holding the same bodies. Prints the time ratio; the goal is at most 1.15.
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_physics_world
//   ./build/release/bench/bench_physics_world

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "platform/physics/physics_world.h"

#include "level_layout.h"

#include "bench_main.h"

namespace {

using namespace bench;

struct Scene {
  tw::PhysicsWorld world{{0, -20}, tw::LayerMatrix{}};
  tw::BodyId player;
  explicit Scene(bool merge) {
    for (int i = 0; i < kTiles; ++i) {
      tw::BodyDesc b;
      b.position = tileAt(i);
      tw::ColliderDesc c;
      c.mergeable = true;
      world.addBox(world.createBody(b), c);
    }
    for (int i = 0; i < kBoxes; ++i) {
      tw::BodyDesc b;
      b.type = tw::BodyType::Dynamic;
      b.position = boxAt(i);
      tw::ColliderDesc c;
      c.size = {0.8f, 0.8f};
      world.addBox(world.createBody(b), c);
    }
    tw::BodyDesc p;
    p.type = tw::BodyType::Dynamic;
    p.position = kPlayerAt;
    p.freezeRotation = true;
    player = world.createBody(p);
    tw::ColliderDesc c;
    c.size = {0.8f, 1.6f};
    c.friction = 0;
    world.addBox(player, c);
    if (merge) world.mergeStaticColliders();
  }
  void step(int frame) {
    // The player runs back and forth so one body is always awake, as in play.
    world.setVelocity(player, {(frame / 100) % 2 ? -5.0f : 5.0f, world.velocity(player).y});
    world.step(kStep);
    benchmark::DoNotOptimize(world.events().size());
  }
};

using BareScene = BareLevel;

template <class S, class... Args>
void runSteps(benchmark::State& state, Args... args) {
  S scene(args...);
  int frame = 0;
  for (int i = 0; i < 100; ++i) scene.step(frame++);  // let the boxes land
  for (auto _ : state) scene.step(frame++);
}

void BM_BareWorld(benchmark::State& s) {
  runSteps<BareScene>(s);
}
void BM_PhysicsWorld(benchmark::State& s) {
  runSteps<Scene>(s, false);
}
void BM_PhysicsWorldMerged(benchmark::State& s) {
  runSteps<Scene>(s, true);
}
BENCHMARK(BM_BareWorld);
BENCHMARK(BM_PhysicsWorld);
BENCHMARK(BM_PhysicsWorldMerged);

// Same-run ratio over a fixed number of steps, alternating the two so machine noise hits both.
template <class S, class... Args>
double secondsPerStep(int rounds, Args... args) {
  S scene(args...);
  int frame = 0;
  for (int i = 0; i < 100; ++i) scene.step(frame++);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) scene.step(frame++);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void printRatios() {
  double bare = 1e9, wrapped = 1e9, merged = 1e9;
  for (int trial = 0; trial < 5; ++trial) {
    bare = std::min(bare, secondsPerStep<BareScene>(4000));
    wrapped = std::min(wrapped, secondsPerStep<Scene>(4000, false));
    merged = std::min(merged, secondsPerStep<Scene>(4000, true));
  }
  std::printf("bare engine step           %8.2f us\n", bare * 1e6);
  std::printf("PhysicsWorld step          %8.2f us   ratio %.3f (goal <= 1.15)\n", wrapped * 1e6,
              wrapped / bare);
  std::printf("PhysicsWorld, tiles merged %8.2f us   ratio %.3f\n", merged * 1e6, merged / bare);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printRatios);
}
