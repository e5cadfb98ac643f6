// One fixed step of a level-sized scene: 300 static tiles (each its own body, as scenes build them),
// 50 dynamic boxes and a player, through PhysicsWorld (contact events included) and through a bare
// engine world holding the same bodies. Prints the time ratio; the goal is at most 1.15.
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_physics_world
//   ./build/release/bench/bench_physics_world

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>

#include "platform/physics/physics_world.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kTiles = 300;
constexpr int kBoxes = 50;

// Tiles: three floors of 100 at heights 0, 6, 12; boxes dropped in two rows above each floor.
tw::Vec2 tileAt(int i) {
  return {float(i % 100), 6.0f * float(i / 100)};
}
tw::Vec2 boxAt(int i) {
  return {2.0f + 6.0f * float(i % 16), 2.0f + 6.0f * float(i / 16 % 3) + float(i / 48)};
}
constexpr tw::Vec2 kPlayerAt{50.5f, 3.0f};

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

struct BareScene {
  b2World world{{0, -20}};
  b2Body* player = nullptr;
  BareScene() {
    // Same material as ColliderDesc's defaults.
    b2PolygonShape tile;
    tile.SetAsBox(0.5f, 0.5f);
    b2FixtureDef tileDef;
    tileDef.shape = &tile;
    tileDef.density = 1;
    tileDef.friction = 0.4f;
    for (int i = 0; i < kTiles; ++i) {
      b2BodyDef def;
      def.position.Set(tileAt(i).x, tileAt(i).y);
      world.CreateBody(&def)->CreateFixture(&tileDef);
    }
    b2PolygonShape box;
    box.SetAsBox(0.4f, 0.4f);
    b2FixtureDef boxDef;
    boxDef.shape = &box;
    boxDef.density = 1;
    boxDef.friction = 0.4f;
    for (int i = 0; i < kBoxes; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(boxAt(i).x, boxAt(i).y);
      world.CreateBody(&def)->CreateFixture(&boxDef);
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(kPlayerAt.x, kPlayerAt.y);
    def.fixedRotation = true;
    player = world.CreateBody(&def);
    b2PolygonShape body;
    body.SetAsBox(0.4f, 0.8f);
    b2FixtureDef fd;
    fd.shape = &body;
    fd.density = 1;
    fd.friction = 0;
    player->CreateFixture(&fd);
  }
  void step(int frame) {
    player->SetLinearVelocity({(frame / 100) % 2 ? -5.0f : 5.0f, player->GetLinearVelocity().y});
    world.Step(kStep, 8, 3);
  }
};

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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  printRatios();
  benchmark::Shutdown();
  return 0;
}
