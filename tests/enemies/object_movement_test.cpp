// The shared walker on a flat fixture ground, with the player (a kinematic box) placed by each test.
// The walker's origin is at its feet (its box is offset up), so its probes sit just inside the ground.

#include "enemies/object_movement.h"

#include <gtest/gtest.h>

#include <string>

#include "game_support/game_runtime.h"
#include "platform/physics/physics2d.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;

// The walker and its body are raw pointers into the current runtime. SetUp refreshes both, which
// lets the looping tests call it for each case and go on using them.
class WalkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("walker");
    walker = rt->findFirst<ObjectMovement>();
    ASSERT_NE(walker, nullptr);
    body = walker->m_Rigidbody2D.get();
    run(5);  // settle on the ground
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) rt->tick(kFrame);
  }
  // Only moves the player; the walker can react to the new distance no sooner than the next tick.
  void placePlayerAt(float x) { rt->find("Neko")->setPosition({x, 1.0f, 0.0f}); }
  /// A static box with the tag, standing on the ground at x.
  tw::GameObject& obstacle(const std::string& tag, float x) {
    tw::GameObject& o = rt->createObject("Obstacle " + tag);
    o.setTag(tag);
    o.setPosition({x, 1.25f, 0.0f});
    // Centred at y 1.25 and 1.5 high, the box reaches down to 0.5. It is 1 wide, so one placed at
    // x -2 shows its near face at -1.5 to a walker coming from 0.
    o.addComponent<tw::BoxCollider2D>()->setSize({1.0f, 1.5f});
    return o;
  }
  float x() const { return walker->gameObject().position().x; }
  float scaleX() const { return walker->gameObject().localScale().x; }

  std::unique_ptr<tw::Runtime> rt;
  ObjectMovement* walker = nullptr;
  tw::RigidBody2D* body = nullptr;
};

TEST_F(WalkerTest, CreatesItsGroundProbesAndStandsDormant) {
  tw::GameObject& self = walker->gameObject();
  tw::GameObject* left = self.findChild("Ground Check 1");
  tw::GameObject* right = self.findChild("Ground Check 2");
  ASSERT_TRUE(left && right);
  // Measured relative to the walker, so the check holds wherever it came to rest.
  EXPECT_EQ(left->position() - self.position(), tw::Vec3(-0.45f, -0.15f, 0.0f));
  EXPECT_EQ(right->position() - self.position(), tw::Vec3(0.45f, -0.15f, 0.0f));
  EXPECT_TRUE(walker->isGrounded);
  EXPECT_FALSE(walker->canMove);
  EXPECT_EQ(walker->currentSpeedX, 3.0f);
}

TEST_F(WalkerTest, WakesAtExactlyTheMinimumDistance) {
  struct Case {
    float playerX;
    bool wakes;
  } cases[] = {{14.0f, true}, {-14.0f, true}, {14.01f, false}, {-14.01f, false}};
  for (const Case& c : cases) {
    // A walker that has woken does not fall asleep by itself, so every case puts it back to
    // dormant and to x 0. The limit is inclusive: a player 14 away wakes it, one 14.01 away does
    // not, on either side.
    walker->canMove = false;
    walker->gameObject().setPosition({0.0f, 0.5f, 0.0f});
    placePlayerAt(c.playerX);
    run(1);
    EXPECT_EQ(walker->canMove, c.wakes) << "player at " << c.playerX;
  }
}

TEST_F(WalkerTest, WalksAtItsSpeedAndStaysAwake) {
  placePlayerAt(10.0f);
  run(2);
  EXPECT_FLOAT_EQ(body->velocity().x, -3.0f);
  placePlayerAt(40.0f);  // nothing puts it back to sleep
  run(25);
  EXPECT_TRUE(walker->canMove);
  // 25 frames of 0.02 s at speed 3 make 1.5 units to the left; the tolerance leaves room for the
  // movement of the first two frames.
  EXPECT_NEAR(x(), -3.0f * 25 * 0.02f, 0.1f);
}

TEST_F(WalkerTest, TurnsOnlyAtTheSideOfAPlatform) {
  struct Case {
    const char* tag;
    float directionAfter;
  } cases[] = {{"Platform", 1.0f}, {"Platform/Falling", 1.0f}, {"Enemy", -1.0f},
               {"Player", -1.0f},  {"Super Mushroom", -1.0f},  {"Untagged", -1.0f}};
  // The walker sets out to the left, so a direction of +1 afterwards means that it turned. Both
  // platform tags turn it; the other four leave it pushing on at -1.
  for (const Case& c : cases) {
    SetUp();
    walker->canMove = true;
    tw::GameObject& wall = obstacle(c.tag, -2.0f);
    // At speed 3, 1.2 s is worth 3.6 units, more than twice the way to the obstacle.
    run(60);
    EXPECT_EQ(walker->directionX, c.directionAfter) << c.tag;
    // The art faces left at scale 1, so the sign is opposite to the direction: walking right, +1,
    // needs a scale of -1.
    EXPECT_EQ(scaleX(), -c.directionAfter) << c.tag << ": faces where it walks";
    rt->destroy(wall);
  }
}

TEST_F(WalkerTest, DormantWalkerPushedIntoAPlatformTurnsButStays) {
  obstacle("Platform", 1.5f);
  body->setVelocity({6.0f, 0.0f});  // shoved right, into the wall
  run(20);
  EXPECT_FALSE(walker->canMove);
  // Being dormant does not keep it from turning: the contact changes direction and sprite, while
  // the speed stays near zero because it still may not walk.
  EXPECT_EQ(walker->directionX, 1.0f);
  EXPECT_EQ(scaleX(), -1.0f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f);
}

TEST_F(WalkerTest, StandsStillWithoutDirection) {
  walker->directionX = 0.0f;
  walker->canMove = true;
  // Mirrored beforehand, so that a sprite reset to the usual 1 would be noticed.
  walker->gameObject().setLocalScale({-1.0f, 1.0f, 1.0f});
  run(20);
  EXPECT_NEAR(x(), 0.0f, 1e-4f);
  walker->directionX = 0.0f;
  // The near face is at 0.45, level with the right-hand probe of a walker at x 0, so the two meet
  // without the walker having to move.
  obstacle("Platform", 0.95f);  // a side contact orients the sprite: with 0 it stays as it is
  run(5);
  EXPECT_EQ(scaleX(), -1.0f);
}

TEST_F(WalkerTest, ThrowAndJumpThenNormalSpeedOnLanding) {
  struct Case {
    const char* name;
    bool thrown;
    float vx, vy;
    float directionAfter, speedInAir;
  } cases[] = {
      {"thrown with no horizontal speed", true, 0.0f, 8.0f, -1.0f, 0.0f},
      {"thrown to the right", true, 4.0f, 8.0f, 1.0f, 4.0f},
      {"jump against the walk", false, 4.0f, 8.0f, -1.0f, 4.0f},
      {"jump with a negative speed", false, -2.0f, 8.0f, -1.0f, 2.0f},
  };
  // A throw takes its direction from the sign of vx, and keeps the old one when vx is 0. A jump
  // always keeps the walking direction and uses only the size of vx: 4 gives a velocity of -4, and
  // -2 gives one of -2.
  for (const Case& c : cases) {
    SetUp();
    walker->canMove = true;
    run(1);
    if (c.thrown)
      walker->BeThrown(c.vx, c.vy);
    else
      walker->AutomaticJump(c.vx, c.vy);
    // The call itself only halts the body; the new motion waits for the next tick, which is why
    // the speed and direction are checked after one more frame.
    EXPECT_EQ(body->velocity(), tw::Vec2(0.0f, 0.0f)) << c.name << ": stops at once";
    run(1);  // the pending motion is applied
    EXPECT_TRUE(walker->resetSpeed) << c.name;
    EXPECT_FLOAT_EQ(walker->currentSpeedX, c.speedInAir) << c.name;
    EXPECT_EQ(walker->directionX, c.directionAfter) << c.name;
    EXPECT_GT(body->velocity().y, 5.0f) << c.name;
    run(3);
    EXPECT_FLOAT_EQ(body->velocity().x, c.speedInAir * c.directionAfter) << c.name;
    run(60);  // lands
    EXPECT_FALSE(walker->resetSpeed) << c.name;
    EXPECT_FLOAT_EQ(walker->currentSpeedX, 3.0f) << c.name;
  }
}

TEST_F(WalkerTest, HopsOnEveryLandingWithAnUpwardNormalSpeed) {
  walker->normalSpeed = {2.0f, 6.0f};
  walker->ResetSpeed();
  walker->canMove = true;
  body->setVelocity({0.0f, 3.0f});
  int landings = 0;
  bool wasRising = true;
  for (int i = 0; i < 200; ++i) {
    run(1);
    const bool rising = body->velocity().y > 0.0f;
    // Counts changes from not rising to rising. Because wasRising starts as true, the initial
    // upward push is not taken for a landing.
    if (rising && !wasRising) ++landings;
    wasRising = rising;
  }
  EXPECT_GE(landings, 3);
  EXPECT_LT(x(), -5.0f) << "hops along in its direction";
}

}  // namespace
}  // namespace game::test
