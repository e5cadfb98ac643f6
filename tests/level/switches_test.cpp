// The on/off block, the fire bars and their switch, and the P-switch of a fixture row
// (tests/fixtures/game/scenes/switches.json): the player's own jumps strike the on/off block, bare
// bodies tagged "Player" the rest.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game_support/game_runtime.h"
#include "level/firebar.h"
#include "level/items.h"
#include "level/switches.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "player/player_movement.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;  // one physics step a frame

class SwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("switches");
    run(1);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) rt->tick(kFrame);
  }
  /// A bare box tagged "Player" at (x, y), moving at (vx, vy).
  tw::GameObject& body(float x, float y, float vx, float vy) {
    tw::GameObject& o = rt->createObject("Hitter " + std::to_string(++made));
    o.setTag("Player");
    o.setPosition({x, y, 0.0f});
    o.addComponent<tw::RigidBody2D>()->setVelocity({vx, vy});
    o.addComponent<tw::BoxCollider2D>()->setSize({0.8f, 0.8f});
    return o;
  }
  /// Thrown up from the ground into the block above x, then gone.
  void strikeFromBelow(float x) {
    tw::GameObject& hitter = body(x, 1.0f, 0.0f, 10.0f);
    run(25);
    rt->destroy(hitter);
    run(25);
  }
  /// The local offsets of a bar's balls, in child order.
  std::vector<float> balls(const std::string& bar) const {
    std::vector<float> out;
    for (const tw::GameObject* ball : rt->find(bar)->children()) out.push_back(ball->localPosition().y);
    return out;
  }
  Firebar& firebar(const std::string& name) const { return *rt->find(name)->getComponent<Firebar>(); }

  std::unique_ptr<tw::Runtime> rt;
  int made = 0;
};

TEST_F(SwitchesTest, TheOnOffBlockStruckTwiceByTheJumpingPlayerFlipsOnAndBackOffAndBumpsEachTime) {
  tw::GameObject& neko = *rt->find("Neko");
  neko.setPosition({0.0f, 1.0f, 0.0f});
  run(20);
  tw::InputRegistry& keys = rt->input().engine;
  auto& block = *rt->find("On Off")->getComponent<OnOffBlock>();
  auto& animator = *rt->find("On Off")->getComponent<tw::Animator>();
  for (bool expected : {true, false}) {
    SCOPED_TRACE(expected ? "first hit" : "second hit");
    keys.press("Jump");
    float highest = 4.0f;
    for (int i = 0; i < 60; ++i) {
      run(1);
      highest = std::max(highest, rt->find("On Off")->position().y);
    }
    keys.release("Jump");
    run(30);
    EXPECT_EQ(block.isOn, expected);
    EXPECT_EQ(animator.getBool("on"), expected);
    EXPECT_NEAR(highest, 4.5f, 0.05f) << "bumped half a unit";
    EXPECT_NEAR(rt->find("On Off")->position().y, 4.0f, 1e-4f) << "and back";
  }
}

TEST_F(SwitchesTest, TheFirebarSwitchSwapsTheBallCountsAndASecondHitRestoresThem) {
  const std::vector<float> three{0.0f, 0.5f, 1.0f};
  const std::vector<float> six{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
  ASSERT_EQ(balls("Bar A"), three);
  ASSERT_EQ(balls("Bar B"), six);
  struct Hit {
    int a, b;
    const std::vector<float>& ballsA;
    const std::vector<float>& ballsB;
  };
  for (const Hit& hit : {Hit{6, 3, six, three}, Hit{3, 6, three, six}}) {
    SCOPED_TRACE(hit.a);
    strikeFromBelow(13.0f);
    EXPECT_EQ(firebar("Bar A").numberOfBalls, hit.a);
    EXPECT_EQ(firebar("Bar B").numberOfBalls, hit.b);
    // Grown beyond the last ball at half-unit steps; shrunk from the outer end.
    EXPECT_EQ(balls("Bar A"), hit.ballsA);
    EXPECT_EQ(balls("Bar B"), hit.ballsB);
  }
}

TEST_F(SwitchesTest, ABarBuildsTheCountItIsGivenAndTurnsOnceThePlayerIsNear) {
  EXPECT_EQ(balls("Turning Bar"), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f}));
  struct Count {
    int requested;
    size_t present;
  };
  for (const Count& c : {Count{0, 0}, Count{0, 0}, Count{2, 2}, Count{5, 5}}) {
    firebar("Bar A").SetNumberOfBalls(c.requested);
    EXPECT_EQ(rt->find("Bar A")->childCount(), c.present) << c.requested;
  }
  auto& turning = firebar("Turning Bar");
  EXPECT_FALSE(turning.canMove);
  rt->find("Neko")->setPosition({30.0f, 1.5f, 0.0f});  // 6 units off
  run(1);
  EXPECT_TRUE(turning.canMove);
  EXPECT_FLOAT_EQ(rt->find("Turning Bar")->localRotation(), 0.0f) << "not in the frame it starts";
  run(10);
  EXPECT_NEAR(rt->find("Turning Bar")->localRotation(), 10 * 75.0f * kFrame, 1e-3f);
  // The outer ball turns with the bar: 15 degrees to the left of straight up.
  const tw::Vec3 outer = rt->find("Turning Bar")->child(3)->position();
  EXPECT_NEAR(outer.x, 24.0f - 1.5f * std::sin(15.0f * 3.14159265f / 180.0f), 1e-3f);
  EXPECT_NEAR(outer.y, 1.0f + 1.5f * std::cos(15.0f * 3.14159265f / 180.0f), 1e-3f);
}

TEST_F(SwitchesTest, ThePSwitchTurnsTheVisibleBricksIntoCoinsThatCanBeCollected) {
  const tw::Vec3 brick1 = rt->findByPath("Bricks/Brick 1")->position();
  body(38.0f, 1.0f, 5.0f, 0.0f);  // runs into its side
  run(20);
  EXPECT_EQ(rt->find("Brick 1"), nullptr);
  EXPECT_EQ(rt->find("Brick 2"), nullptr);
  EXPECT_NE(rt->findByPath("Bricks/Brick 3"), nullptr) << "an inactive member stays";
  std::vector<Coin*> coins = rt->findAll<Coin>();
  ASSERT_EQ(coins.size(), 2u);
  for (Coin* coin : coins) EXPECT_TRUE(coin->collectible);
  EXPECT_FLOAT_EQ(coins[0]->gameObject().position().x, brick1.x);
  EXPECT_FLOAT_EQ(coins[0]->gameObject().position().y, brick1.y);
  tw::GameObject& taker = body(brick1.x, brick1.y + 2.0f, 0.0f, 0.0f);
  run(30);
  EXPECT_EQ(rt->findAll<Coin>().size(), 1u) << "one taken by touch";
  rt->destroy(taker);
}

}  // namespace
}  // namespace game::test
