// The robot, the dragonfly, the cat thwomp, the cloud and the lava bubble of a fixture row
// (tests/fixtures/game/scenes/other_enemies.json), met by the player's own controller and by bare
// bodies.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/ambushers.h"
#include "enemies/object_movement.h"
#include "enemies/robot.h"
#include "enemies/small_kinds.h"
#include "game_support/game_runtime.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "player/player_movement.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;  // one physics step a frame

// As SetUp replaces the runtime, tests with several cases call it per case. Object references have
// to be fetched again afterwards.
class OtherEnemiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("other_enemies");
    run(1);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) rt->tick(kFrame);
  }
  /// A bare walker with the tag at (x, y), walking at vx.
  tw::GameObject& walker(const std::string& tag, float x, float vx) {
    // The counter gives every walker a name of its own, and it keeps counting when a test calls
    // SetUp again.
    tw::GameObject& o = rt->createObject("Walker " + std::to_string(++made));
    o.setTag(tag);
    o.setLayer(rt->settings().layer("Enemy"));
    o.setPosition({x, 0.9f, 0.0f});
    auto* rb = o.addComponent<tw::RigidBody2D>();
    rb->freezeRotation = true;
    // A box 0.8 high centred at y 0.9 has its underside at 0.5.
    o.addComponent<tw::BoxCollider2D>()->setSize({0.8f, 0.8f});
    auto* movement = o.addComponent<ObjectMovement>();
    // With the automatic start off and canMove set by hand, it walks from the first tick however
    // far away the player is.
    movement->canMoveAutomatic = false;
    movement->canMove = true;
    // The signed speed is split into a direction and a size: -3 becomes direction -1 with speed 3,
    // while 0 counts as facing right.
    movement->directionX = vx < 0.0f ? -1.0f : 1.0f;
    movement->normalSpeed = {std::abs(vx), 0.0f};
    return o;
  }
  tw::GameObject& neko() const { return *rt->find("Neko"); }
  bool throwing() const { return rt->find("Robot")->getComponent<tw::Animator>()->getBool("isThrowing"); }

  std::unique_ptr<tw::Runtime> rt;
  int made = 0;
};

TEST_F(OtherEnemiesTest, TheRobotThrowsThePlayerAgainstItsWalkFromItsThrowPoint) {
  struct Case {
    float directionX;
    float from;  // where the player walks in from
    float walk;
    float thrownX;
  };
  // The player always walks towards the robot and is thrown back the way it came: entering from -2
  // with the axis at +1, it leaves at -8.
  for (const Case& c : {Case{1.0f, -2.0f, 1.0f, -8.0f}, Case{-1.0f, 2.0f, -1.0f, 8.0f}}) {
    SCOPED_TRACE(c.directionX);
    SetUp();
    rt->find("Robot")->getComponent<ObjectMovement>()->directionX = c.directionX;
    neko().setPosition({c.from, 1.0f, 0.0f});
    run(10);
    rt->input().engine.setAxis("Horizontal", c.walk);
    auto& movement = *neko().getComponent<PlayerMovement>();
    bool thrown = false;
    for (int i = 0; i < 60 && !thrown; ++i) {
      run(1);
      // Either the flag or a vertical throw speed that is no longer zero counts, so the loop stops
      // on the first frame that shows the throw.
      thrown = movement.isBeThrown || movement.beThrownSpeedY != 0.0f;
    }
    ASSERT_TRUE(thrown);
    // The player holds the throw as a size and a facing, so -8 is expected as 8 with direction -1.
    EXPECT_FLOAT_EQ(movement.beThrownSpeedX, std::abs(c.thrownX));
    EXPECT_FLOAT_EQ(movement.faceDirectionX, c.thrownX < 0.0f ? -1.0f : 1.0f);
    EXPECT_FLOAT_EQ(movement.beThrownSpeedY, 16.0f);
    EXPECT_GT(neko().position().y, 2.0f) << "put at the throw point, 1.6 above the robot";
    EXPECT_TRUE(throwing());
    rt->input().engine.setAxis("Horizontal", 0.0f);
    run(10);
    // The product is positive only when both have the same sign, which covers throws to either
    // side with one check. The axis was released before, so walking input cannot supply the speed.
    EXPECT_GT(neko().getComponent<tw::RigidBody2D>()->velocity().x * c.thrownX, 0.0f)
        << "flies the throw's way";
    // With the ten frames before, this makes 55 since the throw, or 1.1 s, just past the second
    // for which the hands stay up.
    run(45);
    EXPECT_FALSE(throwing()) << "hands down after a second";
  }
}

TEST_F(OtherEnemiesTest, TheRobotThrowsAWalkingEnemyButNotAHelmetOrAShrunkGhost) {
  struct Case {
    const char* tag;
    bool thrown;
  };
  for (const Case& c : {Case{"Enemy", true}, Case{"Enemy/Rolling", false}, Case{"Enemy/Shrinking", false}}) {
    SCOPED_TRACE(c.tag);
    SetUp();
    tw::GameObject& other = walker(c.tag, -2.0f, 3.0f);
    // At speed 3 this is time for up to 1.8 units, starting 2 left of the origin. It is also less
    // than the second the throwing pose lasts, so a throw on the way still shows in the flag.
    run(30);
    EXPECT_EQ(throwing(), c.thrown);
    if (c.thrown) {
      EXPECT_FLOAT_EQ(other.getComponent<ObjectMovement>()->directionX, -1.0f) << "turned the throw's way";
      run(60);
      EXPECT_LT(other.position().x, -4.0f) << "and walks on that way after landing";
    }
  }
}

TEST_F(OtherEnemiesTest, ADragonflyWithALeftOneWayDivesOnlyAtAPlayerOnTheRight) {
  auto& dragonfly = *rt->find("Dragonfly")->getComponent<Dragonfly>();
  EXPECT_EQ(rt->find("Dragonfly")->getComponent<tw::RigidBody2D>()->getBodyType(), tw::BodyType::Kinematic);
  neko().setPosition({18.5f, 2.0f, 0.0f});  // inside the zone, left of its centre
  run(10);
  // A detector that is still active means it has not fired; diving switches it off.
  EXPECT_TRUE(rt->findByPath("Dragonfly/Detector")->activeSelf()) << "ignored";
  // Taken right out of the zone first, so that the next placement is a new entry from outside and
  // not a move within it.
  neko().setPosition({40.0f, 1.0f, 0.0f});
  run(5);
  neko().setPosition({21.5f, 2.0f, 0.0f});
  run(2);
  EXPECT_FALSE(rt->findByPath("Dragonfly/Detector")->activeSelf());
  EXPECT_EQ(rt->find("Dragonfly")->getComponent<tw::RigidBody2D>()->getBodyType(), tw::BodyType::Dynamic);
  // The player is on the right, yet the dragonfly flies left: leftOneWay fixes the direction
  // whatever side the target is on.
  EXPECT_FLOAT_EQ(dragonfly.directionX, -1.0f);
  EXPECT_FLOAT_EQ(rt->find("Dragonfly")->localScale().x, -1.0f);
}

TEST_F(OtherEnemiesTest, ADragonflyStraightOverThePlayerFacesRight) {
  tw::GameObject& fly = *rt->find("Dragonfly");
  fly.getComponent<Dragonfly>()->leftOneWay = false;
  // Starts out mirrored, so the scale of 1 expected below has to come from the turn and cannot be
  // left over from the scene.
  fly.setLocalScale({-1.0f, 1.0f, 1.0f});
  neko().setPosition({20.0f, 2.0f, 0.0f});
  run(2);
  EXPECT_FLOAT_EQ(fly.getComponent<Dragonfly>()->directionX, 1.0f);
  EXPECT_FLOAT_EQ(fly.localScale().x, 1.0f);
  EXPECT_NEAR(fly.getComponent<Dragonfly>()->distance.x, 0.0f, 1e-4f);
}

TEST_F(OtherEnemiesTest, ACatThwompDropsOnThePlayerAndBreaksTheBlockBelow) {
  EXPECT_EQ(rt->find("Thwomp")->getComponent<tw::RigidBody2D>()->getBodyType(), tw::BodyType::Static);
  neko().setPosition({38.0f, 1.0f, 0.0f});
  rt->input().engine.setAxis("Horizontal", 1.0f);  // walks under it
  run(30);
  rt->input().engine.setAxis("Horizontal", 0.0f);
  EXPECT_TRUE(rt->find("Thwomp")->getComponent<CatThwomp>()->isGrowing);
  EXPECT_FALSE(rt->findByPath("Thwomp/Detector")->activeSelf());
  // The first 30 frames only have to trigger the drop; these leave another 0.6 s for the fall and
  // the block.
  run(30);
  EXPECT_EQ(rt->find("Block"), nullptr) << "broken by the falling thwomp";
}

TEST_F(OtherEnemiesTest, ALavaBubbleGoesOnce0Point15SecondsAfterItsFirstPlatformContact) {
  tw::Ref<tw::GameObject> bubble = rt->find("Lava Bubble");
  // Stays at -1 until the landing has been seen, which also lets the ASSERT below tell a bubble
  // that never landed from one that did.
  int landed = -1;
  int frame = 0;
  while (frame < 100 && bubble) {
    run(1);
    ++frame;
    // Records the first resting frame only. The bubble is tested again because the tick may just
    // have removed it. From here 0.15 s is 7.5 frames, so removal after 7 or 8 frames, 0.14 or
    // 0.16 s, lies within the tolerance of one frame.
    if (landed < 0 && bubble && bubble->position().y < 0.81f) landed = frame;  // resting on the ground
  }
  ASSERT_GE(landed, 0);
  EXPECT_FALSE(bubble);
  // It lands and keeps touching the ground (a contact a step from then on): the first one decides.
  EXPECT_NEAR((frame - landed) * kFrame, 0.15, kFrame + 1e-6);
}

TEST_F(OtherEnemiesTest, TheCloudTurnsMonsterWhenThePlayerTouchesIt) {
  // Checked before the player comes near, so the touch is what changes the flag.
  EXPECT_FALSE(rt->find("Cloud")->getComponent<tw::Animator>()->getBool("isMonster"));
  neko().setPosition({58.0f, 1.0f, 0.0f});
  rt->input().engine.setAxis("Horizontal", 1.0f);
  run(40);
  EXPECT_TRUE(rt->find("Cloud")->getComponent<tw::Animator>()->getBool("isMonster"));
}

}  // namespace
}  // namespace game::test
