// One physics step of a level-sized scene through the runtime: 300 static tile objects with box
// colliders, 50 dynamic bodies whose component listens to contacts, and a player body run back and
// forth by its own component. Measured as a whole `Runtime::tick(0.02)` (one step per frame) and as
// the physics system's step alone, each against the same bodies in a bare engine world stepped
// directly, in the same run, printed as ratios (goal <= 1.15).
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_physics_runtime
//   ./build/release/bench/bench_physics_runtime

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

#include "level_layout.h"

#include "bench_main.h"

namespace {

using namespace bench;

/// What a crate or an enemy does with its contacts: notes them.
class ContactCounter : public tw::Component {
 public:
  int32_t touching = 0;
  int32_t events = 0;
  static void describe(tw::TypeBuilder<ContactCounter>&) {}
  void onContactBegin(const tw::Contact&) override {
    ++touching;
    ++events;
  }
  void onContactPersist(const tw::Contact&) override { ++events; }
  void onContactEnd(const tw::Contact&) override {
    --touching;
    ++events;
  }
};

class Runner : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<Runner>&) {}
  void onStep() override {
    auto* body = getComponent<tw::RigidBody2D>();
    body->setVelocity({runSpeed(steps++), body->velocity().y});
  }
  int steps = 0;
};

const tw::ComponentRegistry& registry() {
  static const tw::ComponentRegistry* r = [] {
    auto* reg = new tw::ComponentRegistry();
    tw::registerPlatformComponents(*reg);
    reg->add<ContactCounter>("ContactCounter");
    reg->add<Runner>("Runner");
    return reg;
  }();
  return *r;
}

tw::Json at(tw::Vec2 p) {
  return tw::Json::array({p.x, p.y});
}

/// Writes the level as scene data in a scratch assets folder, as the game's scenes describe levels.
std::string writeAssets(bool mergeable) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() /
                       ("tw_bench_physics_" + std::to_string(getpid()) + (mergeable ? "_merged" : ""));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "project.json") << R"({"fixedStep": 0.02, "gravity": [0, -20]})";
  tw::Json objects = tw::Json::array();
  for (int i = 0; i < kTiles; ++i)
    objects.push_back(
        {{"name", "Tile " + std::to_string(i)},
         {"position", at(tileAt(i))},
         {"components",
          {{{"type", "BoxCollider2D"}, {"fields", {{"friction", kFriction}, {"mergeable", mergeable}}}}}}});
  for (int i = 0; i < kBoxes; ++i)
    objects.push_back(
        {{"name", "Crate " + std::to_string(i)},
         {"position", at(boxAt(i))},
         {"components",
          {{{"type", "RigidBody2D"}, {"fields", {{"mass", 0}, {"freezeRotation", false}}}},
           {{"type", "BoxCollider2D"}, {"fields", {{"size", {0.8, 0.8}}, {"friction", kFriction}}}},
           {{"type", "ContactCounter"}}}}});
  objects.push_back({{"name", "Player"},
                     {"position", at(kPlayerAt)},
                     {"components",
                      {{{"type", "RigidBody2D"}, {"fields", {{"mass", 0}}}},
                       {{"type", "BoxCollider2D"}, {"fields", {{"size", {0.8, 1.6}}}}},
                       {{"type", "Runner"}},
                       {{"type", "ContactCounter"}}}}});
  std::ofstream(dir / "scenes" / "level.json") << tw::Json{{"objects", objects}}.dump();
  return dir.string();
}

struct RuntimeScene {
  std::string assets;
  std::unique_ptr<tw::Runtime> rt;
  tw::Physics2D* physics = nullptr;
  explicit RuntimeScene(bool mergeable) : assets(writeAssets(mergeable)) {
    rt = std::make_unique<tw::Runtime>(registry(), tw::RuntimeConfig{assets}, tw::makeMemoryPreferences());
    tw::installSystems(*rt);
    rt->loadSceneNow("level");
    physics = tw::Physics2D::of(*rt);
    player = rt->find("Player")->getComponent<tw::RigidBody2D>()->handle;
    for (int i = 0; i < 100; ++i) tick();  // let the boxes land
    steps = rt->find("Player")->getComponent<Runner>()->steps;
  }
  ~RuntimeScene() { std::filesystem::remove_all(assets); }
  void tick() { rt->tick(kStep); }
  /// The physics system's part of a frame alone: no moments run, so the player's velocity is set here as
  /// its component would set it (a coasting player falls asleep, and the world then does less work).
  void physicsStep() {
    tw::PhysicsWorld& world = physics->world();
    world.setVelocity(player, {runSpeed(steps++), world.velocity(player).y});
    physics->step(kStep);
  }
  tw::BodyId player;
  int steps = 0;
};

// The bare baseline, settled like the runtime's scene: the boxes have landed.
struct BareScene : BareLevel {
  int frame = 0;
  BareScene() {
    for (int i = 0; i < 100; ++i) step();
  }
  void step() { BareLevel::step(frame++); }
};

void BM_BareWorldStep(benchmark::State& s) {
  BareScene scene;
  for (auto _ : s) scene.step();
}
void BM_RuntimeTick(benchmark::State& s) {
  RuntimeScene scene(false);
  for (auto _ : s) scene.tick();
}
void BM_RuntimePhysicsStep(benchmark::State& s) {
  RuntimeScene scene(false);
  for (auto _ : s) scene.physicsStep();
}
void BM_RuntimeTickMergedTiles(benchmark::State& s) {
  RuntimeScene scene(true);
  for (auto _ : s) scene.tick();
}
BENCHMARK(BM_BareWorldStep);
BENCHMARK(BM_RuntimeTick);
BENCHMARK(BM_RuntimePhysicsStep);
BENCHMARK(BM_RuntimeTickMergedTiles);

void printRatios() {
  // Best of several fresh scenes each, taken in turn so machine noise hits all of them alike.
  double bare = 1e9, tick = 1e9, physics = 1e9, merged = 1e9;
  for (int trial = 0; trial < 5; ++trial) {
    BareScene b;
    bare = std::min(bare, secondsPerCall(4000, [&] { b.step(); }));
    RuntimeScene r(false);
    tick = std::min(tick, secondsPerCall(4000, [&] { r.tick(); }));
    RuntimeScene p(false);
    physics = std::min(physics, secondsPerCall(4000, [&] { p.physicsStep(); }));
    RuntimeScene m(true);
    merged = std::min(merged, secondsPerCall(4000, [&] { m.tick(); }));
  }
  std::printf("bare engine step                 %8.2f us\n", bare * 1e6);
  std::printf("Runtime::tick (one step)         %8.2f us   ratio %.3f (goal <= 1.15)\n", tick * 1e6,
              tick / bare);
  std::printf("physics system step alone        %8.2f us   ratio %.3f\n", physics * 1e6, physics / bare);
  std::printf("Runtime::tick, tiles mergeable   %8.2f us   ratio %.3f\n", merged * 1e6, merged / bare);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printRatios);
}
