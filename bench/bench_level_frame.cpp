// A headless frame of WORLD 01 (the game's own components, physics, visibility and animators, one
// fixed step a frame, nothing drawn) against a bare engine world holding the same bodies and shapes,
// stepped directly. Printed as a ratio measured in the same run (goal <= 1.3).
//
//   cmake --preset release && cmake --build build/release -j8 --target bench_level_frame
//   ./build/release/bench/bench_level_frame

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics2d.h"

#include "bench_main.h"
#include "game_registry.h"

namespace {

constexpr double kFrame = 0.02;  // one fixed step a frame
constexpr int kSettleFrames = 100;

struct Level {
  std::unique_ptr<tw::Runtime> rt;
  Level() {
    rt = std::make_unique<tw::Runtime>(bench::gameRegistry(), tw::RuntimeConfig{TW_ASSETS_DIR},
                                       tw::makeMemoryPreferences());
    tw::installSystems(*rt);
    rt->log().keepInMemory();
    rt->loadSceneNow("WORLD 01");
    for (int i = 0; i < kSettleFrames; ++i) frame();
  }
  void frame() { rt->tick(kFrame); }
};

b2BodyType bareType(tw::BodyType t) {
  return t == tw::BodyType::Dynamic     ? b2_dynamicBody
         : t == tw::BodyType::Kinematic ? b2_kinematicBody
                                        : b2_staticBody;
}

/// The bodies of a loaded level rebuilt in a bare world: one body per rigid body (with the colliders
/// on it and on its children), one static body per object with loose colliders.
struct BareLevel {
  b2World world{{0, -20}};

  explicit BareLevel(const tw::Runtime& rt) {
    world.SetGravity({rt.settings().gravity.x, rt.settings().gravity.y});
    rt.forEachObject([&](tw::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (tw::Collider* c : o.getComponents<tw::Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        tw::RigidBody2D* rb = c->attachedBody();
        add(rb ? rb->gameObject() : o, rb, *c);
      }
    });
    for (int i = 0; i < kSettleFrames; ++i) step();
  }
  /// The game's movement code sets the player's velocity every step, which keeps it awake: so here.
  void step() {
    for (b2Body* b : dynamic_) b->SetAwake(true);
    world.Step(static_cast<float>(kFrame), 8, 3);
  }

 private:
  std::map<const tw::GameObject*, b2Body*> bodies_;
  std::vector<b2Body*> dynamic_;

  b2Body* bodyFor(tw::GameObject& o, tw::RigidBody2D* rb) {
    if (auto it = bodies_.find(&o); it != bodies_.end()) return it->second;
    b2BodyDef def;
    def.type = rb ? bareType(rb->bodyType) : b2_staticBody;
    def.position = {o.position().x, o.position().y};
    def.fixedRotation = rb && rb->freezeRotation;
    def.gravityScale = rb ? rb->gravityScale : 1.0f;
    b2Body* body = world.CreateBody(&def);
    if (def.type == b2_dynamicBody) dynamic_.push_back(body);
    return bodies_[&o] = body;
  }

  void add(tw::GameObject& bodyObject, tw::RigidBody2D* rb, const tw::Collider& c) {
    b2Body* body = bodyFor(bodyObject, rb);
    const tw::Vec3 scale = c.gameObject().worldPose().scale;
    const tw::Vec2 at = c.gameObject().position().xy() - bodyObject.position().xy() +
                        tw::Vec2{c.offset.x * scale.x, c.offset.y * scale.y};
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (auto* b = dynamic_cast<const tw::BoxCollider2D*>(&c)) {
      box.SetAsBox(std::max(0.005f, std::fabs(b->size.x * scale.x) * 0.5f),
                   std::max(0.005f, std::fabs(b->size.y * scale.y) * 0.5f), {at.x, at.y}, 0.0f);
      fd.shape = &box;
    } else if (auto* r = dynamic_cast<const tw::CircleCollider2D*>(&c)) {
      circle.m_p = {at.x, at.y};
      circle.m_radius = std::max(0.005f, r->radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
      fd.shape = &circle;
    } else {
      return;
    }
    fd.density = c.isTrigger ? 0.0f : 1.0f;
    fd.friction = c.friction;
    fd.isSensor = c.isTrigger;
    body->CreateFixture(&fd);
  }
};

void BM_BareLevelStep(benchmark::State& s) {
  Level level;
  BareLevel bare(*level.rt);
  for (auto _ : s) bare.step();
}
void BM_LevelFrame(benchmark::State& s) {
  Level level;
  for (auto _ : s) level.frame();
}
BENCHMARK(BM_BareLevelStep);
BENCHMARK(BM_LevelFrame);

using bench::secondsPerCall;

void printRatios() {
  // Best of fresh levels, taken in turn so machine noise hits both alike.
  double bare = 1e9, frame = 1e9;
  for (int trial = 0; trial < 5; ++trial) {
    Level level;
    BareLevel b(*level.rt);
    bare = std::min(bare, secondsPerCall(4000, [&] { b.step(); }));
    frame = std::min(frame, secondsPerCall(4000, [&] { level.frame(); }));
  }
  std::printf("bare engine step, WORLD 01 bodies   %8.2f us\n", bare * 1e6);
  std::printf("headless WORLD 01 frame             %8.2f us   ratio %.3f (goal <= 1.3)\n", frame * 1e6,
              frame / bare);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runThenPrint(argc, argv, printRatios);
}
