// A busy level through the whole game frame: 200 walking enemies (every fifth a robot), each pacing
// its own walled lane, 500 question and brick blocks in rows above them, 20 turning fire bars of 6
// balls and 20 rising platforms below, and a running player. Measured as a whole
// `Runtime::tick(0.02)` (one physics step per frame) against the same bodies in a bare engine world
// whose walkers are driven directly, in the same run, printed as a ratio (goal <= 2), together with
// the heap allocations of a steady frame (goal 0).
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_enemies_blocks
//   ./build/release/bench/bench_enemies_blocks

// The counting operator new below hands out malloc'ed memory and its delete frees it; GCC cannot see
// that they pair once they are inlined into library code, so its mismatch warning is off here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/json.h"

#include "bench_main.h"
#include "game_registry.h"

// Every heap allocation of the process is counted, so a frame's can be read off.
namespace {
std::atomic<long> gAllocations{0};
}
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr float kStep = 0.02f;
constexpr int kLanes = 200;
constexpr int kLanesPerFloor = 20;
constexpr float kLaneWidth = 8.0f;
constexpr float kFloorGap = 6.0f;
constexpr int kBlocks = 500;
constexpr float kWalkSpeed = 3.0f;
constexpr float kGravity = -9.81f;
constexpr int kRobotEvery = 5;
constexpr int kFirebars = 20;
constexpr int kBallsPerBar = 6;
constexpr float kBarDegreesPerSecond = 75.0f;
constexpr int kLifts = 20;
constexpr float kLiftStep = 0.01f;  // per physics step: far from its upper stop for the whole run

/// The fire bars' pivots and the platforms, in rows under the lanes, out of everyone's way.
tw::Vec2 firebarAt(int i) {
  return {kLaneWidth * static_cast<float>(i), -20.0f};
}
tw::Vec2 liftAt(int i) {
  return {kLaneWidth * static_cast<float>(i), -60.0f};
}

/// Lane i: its floor's centre, walls at both ends.
tw::Vec2 laneAt(int i) {
  return {kLaneWidth * static_cast<float>(i % kLanesPerFloor),
          kFloorGap * static_cast<float>(i / kLanesPerFloor)};
}
/// Blocks in rows 3.5 above the floors, 2.5 a lane, clear of the walkers.
tw::Vec2 blockAt(int i) {
  const int perFloor = kBlocks / (kLanes / kLanesPerFloor);
  const float spacing = kLaneWidth * kLanesPerFloor / static_cast<float>(perFloor);
  return {-3.0f + spacing * static_cast<float>(i % perFloor),
          kFloorGap * static_cast<float>(i / perFloor) + 3.5f};
}
const tw::Vec2 kPlayerAt{-20.0f, 1.0f};

float runSpeed(int step) {
  return (step / 100) % 2 ? -5.0f : 5.0f;
}

// ---- the game's level -------------------------------------------------------------------------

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
    tw::ComponentRegistry* reg = bench::newGameRegistry();
    reg->add<Runner>("Runner");
    return reg;
  }();
  return *r;
}

tw::Json at(tw::Vec2 p) {
  return tw::Json::array({p.x, p.y});
}
tw::Json box(float w, float h, float offsetY = 0.0f) {
  return {{"type", "BoxCollider2D"}, {"fields", {{"size", {w, h}}, {"offset", {0.0f, offsetY}}}}};
}
tw::Json platform(const std::string& name, tw::Vec2 p, float w, float h) {
  return {{"name", name},
          {"tag", "Platform"},
          {"layer", "Ground"},
          {"position", at(p)},
          {"components", {box(w, h)}}};
}

tw::Json levelObjects() {
  tw::Json objects = tw::Json::array();
  for (int i = 0; i < kLanes; ++i) {
    const tw::Vec2 lane = laneAt(i);
    const std::string n = std::to_string(i);
    objects.push_back(platform("Floor " + n, {lane.x, lane.y - 0.5f}, kLaneWidth, 1.0f));
    objects.push_back(platform("Wall " + n, {lane.x - kLaneWidth / 2 + 0.25f, lane.y + 1.0f}, 0.5f, 2.0f));
    const bool robot = i % kRobotEvery == 0;
    tw::Json walker = {{"name", "Walker " + n},
                       {"tag", robot ? "Enemy/Robot" : "Enemy"},
                       {"layer", "Enemy"},
                       {"position", at({lane.x, lane.y})},
                       {"components",
                        {{{"type", "RigidBody2D"}, {"fields", {{"mass", 0}}}},
                         box(0.9f, 0.9f, 0.45f),
                         {{"type", "SpriteRenderer"}, {"fields", {{"sprite", robot ? "robot" : "walker"}}}},
                         {{"type", robot ? "Robot" : "Enemy"}},
                         {{"type", "ObjectMovement"}, {"fields", {{"canMove", true}, {"canFlip", true}}}}}}};
    if (robot) walker["children"] = {{{"name", "Throw Pos"}, {"position", at({0.0f, 1.6f})}}};
    objects.push_back(walker);
  }
  for (int i = 0; i < kFirebars; ++i) {
    tw::Json balls = tw::Json::array();
    for (int b = 0; b < kBallsPerBar; ++b)
      balls.push_back({{"name", "Ball " + std::to_string(b)},
                       {"tag", "Enemy/Immortal"},
                       {"layer", "Enemy"},
                       {"position", at({0.0f, 0.5f * static_cast<float>(b)})},
                       {"components",
                        {{{"type", "CircleCollider2D"}, {"fields", {{"radius", 0.2f}, {"isTrigger", true}}}},
                         {{"type", "SpriteRenderer"}, {"fields", {{"sprite", "fire_ball"}}}},
                         {{"type", "Fireball"}}}}});
    objects.push_back(
        {{"name", "Firebar " + std::to_string(i)},
         {"position", at(firebarAt(i))},
         {"components",
          {{{"type", "RigidBody2D"}, {"fields", {{"bodyType", "Kinematic"}}}},
           {{"type", "Firebar"},
            {"fields", {{"numberOfBalls", kBallsPerBar}, {"canMove", true}, {"canMoveAutomatic", false}}}}}},
         {"children", balls}});
  }
  for (int i = 0; i < kLifts; ++i) {
    const std::string n = std::to_string(i);
    const tw::Vec2 p = liftAt(i);
    objects.push_back({{"name", "Lift Up " + n}, {"position", at({p.x, 1000.0f})}});
    objects.push_back({{"name", "Lift Down " + n}, {"position", at({p.x, p.y - 10.0f})}});
    objects.push_back(
        {{"name", "Lift " + n},
         {"tag", "Platform"},
         {"position", at(p)},
         {"components",
          {{{"type", "RigidBody2D"}, {"fields", {{"bodyType", "Kinematic"}}}},
           {{"type", "PatrolVertical"},
            {"fields",
             {{"upStop", "Lift Up " + n},
              {"downStop", "Lift Down " + n},
              {"absSpeed", kLiftStep},
              {"canMove", true},
              {"canMoveAutomatic", false}}}}}},
         {"children",
          {{{"name", "Deck"},
            {"tag", "Platform"},
            {"layer", "Moving Platform"},
            {"components", {box(2.0f, 0.5f)}}},
           {{"name", "Riders"},
            {"position", at({0.0f, 0.5f})},
            {"components",
             {{{"type", "BoxCollider2D"}, {"fields", {{"size", {1.8f, 0.6f}}, {"isTrigger", true}}}},
              {{"type", "MovingPlatformObjectDetector"}}}}}}}});
  }
  for (int i = 0; i < kBlocks; ++i) {
    const bool question = i % 2 == 0;
    objects.push_back(
        {{"name", "Block " + std::to_string(i)},
         {"tag", "Platform"},
         {"layer", "Ground"},
         {"position", at(blockAt(i))},
         {"components",
          {box(1.0f, 1.0f),
           {{"type", "SpriteRenderer"}, {"fields", {{"sprite", question ? "question" : "brick"}}}},
           {{"type", "Animator"}},
           {{"type", question ? "QuestionBlock" : "BrickBlock"}}}}});
  }
  objects.push_back(
      {{"name", "Neko"},
       {"tag", "Player"},
       {"layer", "Player"},
       {"position", at(kPlayerAt)},
       {"components",
        {{{"type", "RigidBody2D"}, {"fields", {{"mass", 0}}}}, box(0.8f, 1.6f), {{"type", "Runner"}}}}});
  objects.push_back(platform("Player Floor", {kPlayerAt.x, -0.5f}, 30.0f, 1.0f));
  return objects;
}

std::string writeAssets() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tw_bench_enemies_" + std::to_string(getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "project.json")
      << R"({"fixedStep": 0.02, "gravity": [0, -9.81], "layers": {"0": "Default", "8": "Ground", "9": "Player",
            "10": "Enemy", "11": "Moving Platform", "16": "Non-Player Detector"}})";
  std::ofstream(dir / "scenes" / "level.json") << tw::Json{{"objects", levelObjects()}}.dump();
  return dir.string();
}

struct GameLevel {
  std::string assets = writeAssets();
  std::unique_ptr<tw::Runtime> rt;
  GameLevel() {
    rt = std::make_unique<tw::Runtime>(registry(), tw::RuntimeConfig{assets}, tw::makeMemoryPreferences());
    tw::installSystems(*rt);
    rt->loadSceneNow("level");
    for (int i = 0; i < 200; ++i) tick();  // landed, walking, past every first-time cost
  }
  ~GameLevel() { std::filesystem::remove_all(assets); }
  void tick() { rt->tick(kStep); }
};

// ---- the bare baseline ------------------------------------------------------------------------

/// The same bodies in a b2World; each walker turns at its lane's ends by position.
struct BareLevel {
  b2World world{{0, kGravity}};
  std::vector<b2Body*> walkers;
  std::vector<float> directions;
  std::vector<b2Body*> firebars;
  std::vector<b2Body*> lifts;
  b2Body* player = nullptr;
  int frame = 0;

  BareLevel() {
    for (int i = 0; i < kLanes; ++i) {
      const tw::Vec2 lane = laneAt(i);
      addBox(b2_staticBody, {lane.x, lane.y - 0.5f}, kLaneWidth, 1.0f);
      addBox(b2_staticBody, {lane.x - kLaneWidth / 2 + 0.25f, lane.y + 1.0f}, 0.5f, 2.0f);
      walkers.push_back(addBox(b2_dynamicBody, {lane.x, lane.y + 0.45f}, 0.9f, 0.9f));
      directions.push_back(-1.0f);
    }
    for (int i = 0; i < kBlocks; ++i) addBox(b2_staticBody, blockAt(i), 1.0f, 1.0f);
    for (int i = 0; i < kFirebars; ++i) {
      b2Body* bar = addBody(b2_kinematicBody, firebarAt(i));
      for (int b = 0; b < kBallsPerBar; ++b) {
        b2CircleShape ball;
        ball.m_radius = 0.2f;
        ball.m_p.Set(0.0f, 0.5f * static_cast<float>(b));
        b2FixtureDef fd;
        fd.shape = &ball;
        fd.isSensor = true;
        bar->CreateFixture(&fd);
      }
      firebars.push_back(bar);
    }
    for (int i = 0; i < kLifts; ++i) {
      b2Body* lift = addBox(b2_kinematicBody, liftAt(i), 2.0f, 0.5f);
      b2PolygonShape riders;
      riders.SetAsBox(0.9f, 0.3f, {0.0f, 0.5f}, 0.0f);
      b2FixtureDef fd;
      fd.shape = &riders;
      fd.isSensor = true;
      lift->CreateFixture(&fd);
      lifts.push_back(lift);
    }
    addBox(b2_staticBody, {kPlayerAt.x, -0.5f}, 30.0f, 1.0f);
    player = addBox(b2_dynamicBody, kPlayerAt, 0.8f, 1.6f);
    for (int i = 0; i < 200; ++i) step();
  }
  void step() {
    for (size_t i = 0; i < walkers.size(); ++i) {
      const float x = walkers[i]->GetPosition().x - laneAt(static_cast<int>(i)).x;
      if (x < -kLaneWidth / 2 + 1.0f) directions[i] = 1.0f;
      if (x > kLaneWidth / 2 - 1.0f) directions[i] = -1.0f;
      walkers[i]->SetLinearVelocity({kWalkSpeed * directions[i], walkers[i]->GetLinearVelocity().y});
    }
    // The bars turn and the platforms rise by moving their bodies, as the game does.
    const float turn = kBarDegreesPerSecond * kStep * b2_pi / 180.0f;
    for (b2Body* bar : firebars) bar->SetTransform(bar->GetPosition(), bar->GetAngle() + turn);
    for (b2Body* lift : lifts) lift->SetTransform(lift->GetPosition() + b2Vec2(0.0f, kLiftStep), 0.0f);
    player->SetLinearVelocity({runSpeed(frame++), player->GetLinearVelocity().y});
    world.Step(kStep, 8, 3);
  }

 private:
  b2Body* addBody(b2BodyType type, tw::Vec2 p) {
    b2BodyDef def;
    def.type = type;
    def.fixedRotation = true;
    def.position.Set(p.x, p.y);
    return world.CreateBody(&def);
  }
  b2Body* addBox(b2BodyType type, tw::Vec2 p, float w, float h) {
    b2Body* body = addBody(type, p);
    b2PolygonShape shape;
    shape.SetAsBox(w / 2, h / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = 0.4f;
    body->CreateFixture(&fd);
    return body;
  }
};

void BM_BareWorldStep(benchmark::State& s) {
  BareLevel level;
  for (auto _ : s) level.step();
}
void BM_GameFrame(benchmark::State& s) {
  GameLevel level;
  for (auto _ : s) level.tick();
}
BENCHMARK(BM_BareWorldStep);
BENCHMARK(BM_GameFrame);

using bench::secondsPerCall;

void printRatios() {
  // Best of several fresh levels each, taken in turn so machine noise hits both alike.
  double bare = 1e9, frame = 1e9;
  long allocations = 0;
  for (int trial = 0; trial < 3; ++trial) {
    BareLevel b;
    bare = std::min(bare, secondsPerCall(1000, [&] { b.step(); }));
    GameLevel g;
    const long before = gAllocations.load();
    frame = std::min(frame, secondsPerCall(1000, [&] { g.tick(); }));
    allocations = std::max(allocations, gAllocations.load() - before);
  }
  std::printf("bare engine step (200 walkers, 500 blocks, 20 fire bars, 20 platforms)   %8.2f us\n",
              bare * 1e6);
  std::printf("game frame, Runtime::tick (one step)         %8.2f us   ratio %.3f (goal <= 2)\n", frame * 1e6,
              frame / bare);
  std::printf("heap allocations in 1000 steady frames       %8ld      (goal 0)\n", allocations);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printRatios);
}
