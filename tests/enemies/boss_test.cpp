// The boss on a fixture ground (tests/fixtures/game/scenes/boss.json): steered by the player's input,
// mirrored, while the player is in its zone; bouncing off enemies, dying on an immortal one.

#include "enemies/boss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "enemies/ghosts.h"
#include "game_support/game_runtime.h"
#include "platform/physics/physics2d.h"
#include "player/player_movement.h"

namespace game::test {
namespace {

// At 0.02 s a tick, 50 frames make a second: run(30) covers 0.6 s and run(80) covers 1.6 s.
constexpr double kFrame = 0.02;

// Each accessor looks its object up again by name and dereferences the result unchecked, so the
// scene must hold a Boss and a Neko with these components whenever a test uses them.
class BossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("boss");
    run(10);  // both settle on the ground; the player is in the zone
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) rt->tick(kFrame);
  }
  tw::GameObject& bossObject() const { return *rt->find("Boss"); }
  tw::GameObject& neko() const { return *rt->find("Neko"); }
  BossMovement& boss() const { return *bossObject().getComponent<BossMovement>(); }
  PlayerMovement& player() const { return *neko().getComponent<PlayerMovement>(); }
  tw::RigidBody2D& bossBody() const { return *bossObject().getComponent<tw::RigidBody2D>(); }
  tw::InputRegistry& keys() const { return rt->input().engine; }

  std::unique_ptr<tw::Runtime> rt;
};

TEST_F(BossTest, OnLevelGroundTheBossRunsAsThePlayersMirrorImage) {
  ASSERT_TRUE(boss().canMove);
  const float playerFrom = neko().position().x, bossFrom = bossObject().position().x;
  keys().setAxis("Horizontal", 1.0f);
  // Compared after every single frame, because a one-frame lag between the two speeds would not
  // show in the final positions alone. The ASSERT stops at the first frame that differs.
  for (int i = 0; i < 30; ++i) {
    run(1);
    ASSERT_FLOAT_EQ(boss().currentSpeedX, player().currentSpeedX) << "frame " << i;
  }
  keys().press("Dash");
  run(40);
  // Compares displacements rather than positions, since the two start at different places: if the
  // player moved by +5, the boss must have moved by -5.
  EXPECT_NEAR(bossObject().position().x - bossFrom, -(neko().position().x - playerFrom), 1e-3);
  EXPECT_GT(boss().currentSpeedX, boss().maxWalkSpeedX) << "the dash too";
  EXPECT_FLOAT_EQ(bossBody().velocity().x, -neko().getComponent<tw::RigidBody2D>()->velocity().x);
  EXPECT_EQ(bossObject().localScale().x, 1.0f) << "running left, its art faces left at scale 1";
  EXPECT_EQ(neko().localScale().x, 1.0f);
}

TEST_F(BossTest, HeldJumpJumpsOnceAndReArmsOnAReleaseReadInTheZoneOrOnLeavingIt) {
  keys().press("Jump");
  run(2);
  EXPECT_TRUE(boss().isJumping);
  EXPECT_GT(bossBody().velocity().y, 12.0f) << "took off at 15";
  run(80);  // landed, Jump still held
  EXPECT_TRUE(boss().isGrounded);
  EXPECT_FALSE(boss().isJumping);
  EXPECT_FALSE(boss().jumpButtonReleased);
  keys().release("Jump");
  // This frame lets the boss read the button as up. Releasing and pressing again with no tick
  // between would leave it nothing but a held button.
  run(1);
  keys().press("Jump");
  run(2);
  EXPECT_TRUE(boss().isJumping) << "a release read in the zone re-arms it";
  // Jump stays pressed from here to the end, so the last jump cannot come from a new press.
  run(80);

  // Leaving the zone counts as a release: back in with Jump still held, it jumps again.
  neko().setPosition({-30.0f, 1.0f, 0.0f});
  run(5);
  EXPECT_FALSE(boss().canMove);
  EXPECT_TRUE(boss().jumpButtonReleased);
  neko().setPosition({10.0f, 1.0f, 0.0f});
  run(3);
  EXPECT_TRUE(boss().canMove);
  EXPECT_TRUE(boss().isJumping);
}

TEST_F(BossTest, LeavingTheZoneStopsTheBossAtOnceAndItStaysAtRest) {
  keys().setAxis("Horizontal", -1.0f);
  keys().press("Dash");
  run(30);
  // Guards the zero-speed check below, which would prove nothing if the boss had not been moving
  // in the first place.
  ASSERT_GT(bossBody().velocity().x, 1.0f) << "mirrored: the player runs left, the boss right";
  neko().setPosition({-30.0f, 1.0f, 0.0f});
  run(2);
  EXPECT_FALSE(boss().canMove);
  EXPECT_EQ(bossBody().velocity().x, 0.0f);
  EXPECT_TRUE(boss().isDashing) << "the Dash still held restarts it, without moving the boss";
  const float restedAt = bossObject().position().x;
  run(30);
  EXPECT_NEAR(bossObject().position().x, restedAt, 1e-4);
}

TEST_F(BossTest, ItBouncesOffAnEnemyItLandsOnAndTheEnemyCarriesOn) {
  neko().setPosition({-30.0f, 1.0f, 0.0f});  // out of the zone: the boss stands still
  run(2);
  bossObject().setPosition({50.0f, 2.6f, 0.0f});
  float bounce = 0.0f;
  // Ends on the first frame with an upward speed of at least 1, so the bounce is read before
  // gravity has reduced it. Without a bounce it gives up after 30 frames and the check below fails
  // on the small value.
  for (int i = 0; i < 30 && bounce < 1.0f; ++i) {
    run(1);
    bounce = bossBody().velocity().y;
  }
  EXPECT_FLOAT_EQ(bounce, 15.0f);
  EXPECT_TRUE(rt->find("Ghost"));
  EXPECT_FALSE(rt->find("Ghost")->getComponent<tw::Animator>()->triggerSet("stomping"));
}

TEST_F(BossTest, TouchingAnImmortalEnemyFlingsItUpAtTwentyAndItFallsThroughTheLevel) {
  neko().setPosition({-30.0f, 1.0f, 0.0f});
  run(2);
  bossObject().setPosition({-14.25f, 1.0f, 0.0f});
  // One frame only, so the launch speed is read before gravity can take much of it; the tolerance
  // of 1 around 20 covers what that step removes.
  run(1);
  EXPECT_TRUE(boss().isDying);
  EXPECT_EQ(bossObject().layer(), rt->settings().layer("Falling to Kill Plane"));
  EXPECT_NEAR(bossBody().velocity().y, 20.0f, 1.0f);
  // Three seconds are enough to rise, come back down and pass the ground, which would hold the
  // boss up if it still collided with it.
  run(150);
  EXPECT_LT(bossObject().position().y, -5.0f);
}

TEST_F(BossTest, APlayerLandingOnTheBossBouncesAndLeavesItUnharmed) {
  neko().setPosition({20.0f, 3.0f, 0.0f});
  float bounce = 0.0f;
  for (int i = 0; i < 30 && bounce < 1.0f; ++i) {
    run(1);
    bounce = neko().getComponent<tw::RigidBody2D>()->velocity().y;
  }
  EXPECT_GT(bounce, 10.0f);
  EXPECT_FALSE(boss().isDying);
  // Layer and flag together show that the death path of the previous test was not entered.
  EXPECT_EQ(bossObject().layer(), rt->settings().layer("Enemy"));
}

}  // namespace
}  // namespace game::test
