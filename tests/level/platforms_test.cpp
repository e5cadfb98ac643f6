// The vertical platforms, the platform shaft and the sword bridge of a fixture row
// (tests/fixtures/game/scenes/platforms.json), with bare bodies as riders and the player's own
// controller walking onto the bridge.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_support/game_runtime.h"
#include "level/bridges.h"
#include "level/moving_platforms.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"
#include "player/player_movement.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;  // one physics step a frame

// Each test loads the scene into a runtime of its own, because the tests destroy platforms and
// drop the bridge for good.
class PlatformsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("platforms");
    // One frame passes before the test body, which may read state at once, as the High Platform
    // test does with its direction.
    run(1);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) rt->tick(kFrame);
  }
  // The running number keeps the names apart. The box is 0.8 high, so a body at rest has its
  // centre 0.4 above what it stands on.
  tw::GameObject& body(float x, float y, const std::string& tag = "Untagged") {
    tw::GameObject& o = rt->createObject("Body " + std::to_string(++made));
    o.setTag(tag);
    o.setPosition({x, y, 0.0f});
    o.addComponent<tw::RigidBody2D>()->setGravityScale(3.0f);
    o.addComponent<tw::BoxCollider2D>()->setSize({0.8f, 0.8f});
    return o;
  }
  tw::GameObject& neko() const { return *rt->find("Neko"); }
  // The reference holds only while the platform exists. After a platform has met its stop, look it
  // up by name again instead of using it.
  PatrolVertical& patrol(const std::string& name) const {
    return *rt->find(name)->getComponent<PatrolVertical>();
  }
  bool dynamic(const std::string& path) const {
    return rt->findByPath(path)->getComponent<tw::RigidBody2D>()->getBodyType() == tw::BodyType::Dynamic;
  }

  std::unique_ptr<tw::Runtime> rt;
  int made = 0;
};

TEST_F(PlatformsTest, ASpawnedPlatformRisesAFixedStepAndGoesOneStepPastTheUpperStop) {
  auto& shaft = *rt->find("Shaft")->getComponent<MovingPlatformVerticalSpawner>();
  EXPECT_FALSE(shaft.isMoving);
  neko().setPosition({30.0f, 1.5f, 0.0f});  // within 40 units: the shaft starts
  run(1);
  EXPECT_TRUE(shaft.isMoving);
  // Half an interval until the first platform.
  int frames = 1;
  // The frame that started the shaft is already counted. 0.525 s is 26.25 frames, so the platform
  // can only appear on a whole frame next to it, hence the tolerance of one frame. The limit of
  // 100 ends the loop if nothing is ever made.
  while (shaft.movingPlatforms.empty() && frames < 100) {
    run(1);
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, 0.525, kFrame + 1e-6);
  ASSERT_EQ(shaft.movingPlatforms.size(), 1u);
  // A Ref turns false once its object is destroyed, which the loop and the last check below rely
  // on.
  tw::Ref<tw::GameObject> platform = shaft.movingPlatforms[0];
  EXPECT_FLOAT_EQ(platform->position().y, 1.0f) << "made at the spawn point, the lower stop";
  run(1);  // starts, and takes its first step
  float last = platform->position().y;
  // Starts at 1 for the step just taken. After 19 steps the platform is at 1 + 19 x 0.104 = 2.976,
  // still under the stop at 3; the 20th brings it to 3.08.
  int steps = 1;
  while (platform && platform->position().y < 3.0f) {
    run(1);
    ASSERT_TRUE(platform);
    EXPECT_NEAR(platform->position().y - last, 0.104f, 1e-4f);
    last = platform->position().y;
    ++steps;
  }
  EXPECT_EQ(steps, 20);  // 1 + 20 x 0.104 passes 3
  ASSERT_TRUE(platform);
  EXPECT_TRUE(platform->getComponent<PatrolVertical>()->isAtUpStop);
  run(1);
  EXPECT_FALSE(platform) << "destroyed on the step after passing the stop";
}

TEST_F(PlatformsTest, TheShaftRunsFasterWhileThePlayerStandsInItsArea) {
  auto& shaft = *rt->find("Shaft")->getComponent<MovingPlatformVerticalSpawner>();
  neko().setPosition({0.0f, 1.5f, 0.0f});
  run(30);  // first platform at 0.525 s, made at the slow rate
  ASSERT_EQ(shaft.movingPlatforms.size(), 1u);
  // The player was inside when it was made: the next intervals are 0.525 s and 0.208 a step for all.
  EXPECT_FLOAT_EQ(shaft.waitBetweenSpawn, 0.525f);
  EXPECT_FLOAT_EQ(shaft.absSpeed, 0.208f);
  // 57 frames, or 1.14 s, have now passed, enough for a second platform 0.525 s after the first.
  run(27);
  ASSERT_GE(shaft.movingPlatforms.size(), 1u);
  // Entries may be dead here: at 0.208 a step, a platform climbs from 1 to 3.08 in 10 steps and is
  // then destroyed.
  for (const auto& platform : shaft.movingPlatforms)
    if (platform) {
      EXPECT_FLOAT_EQ(platform->getComponent<PatrolVertical>()->absSpeed, 0.208f);
    }
  neko().setPosition({10.0f, 1.5f, 0.0f});  // out of the area, still near
  // The rates change when a platform is made, not when the player leaves, so the wait of 0.6 s has
  // to cover one more fast interval of 0.525 s.
  run(30);
  EXPECT_FALSE(shaft.playerDetector);
  EXPECT_FLOAT_EQ(shaft.waitBetweenSpawn, 1.05f);
  EXPECT_FLOAT_EQ(shaft.absSpeed, 0.104f);
  neko().setPosition({90.0f, 1.5f, 0.0f});  // far off: the shaft keeps running
  // 1.2 s is longer than the slow interval of 1.05 s, so another platform falls due while the
  // player is far away.
  run(60);
  EXPECT_TRUE(shaft.isMoving);
  for (const auto& platform : shaft.movingPlatforms) EXPECT_TRUE(platform) << "no dead entries kept";
}

TEST_F(PlatformsTest, APlatformAboveItsUpperStopTurnsDown) {
  EXPECT_FLOAT_EQ(patrol("High Platform").directionY, -1.0f);
  EXPECT_FALSE(patrol("High Platform").canMove);
  neko().setPosition({25.0f, 1.5f, 0.0f});  // within 14 units
  // The first frame only sets the platform going; the other ten move it 0.05 each, from 8 to 7.5.
  run(11);
  EXPECT_TRUE(patrol("High Platform").canMove);
  ASSERT_NE(rt->find("High Platform"), nullptr) << "not ended by the stop it travels away from";
  EXPECT_NEAR(rt->find("High Platform")->position().y, 8.0f - 0.05f * 10, 1e-4f);
}

TEST_F(PlatformsTest, ARiderIsCarriedUpAndDownAndLetGoWhenItLeavesOrThePlatformEnds) {
  tw::GameObject& rider = body(30.0f, 4.0f);
  run(25);
  auto& lift = patrol("Lift");
  // The parent is the Riders child that detects the body, not the platform object itself.
  EXPECT_EQ(rider.parent(), rt->findByPath("Lift/Riders")) << "it rides";
  const float above = rider.position().y - rt->find("Lift")->position().y;
  struct Leg {
    const char* what;
    float directionY;
  };
  for (const Leg& leg : {Leg{"rising", 1.0f}, Leg{"sinking", -1.0f}}) {
    SCOPED_TRACE(leg.what);
    // Direction and start are set by hand, so the player need not come near the lift.
    lift.directionY = leg.directionY;
    lift.canMove = true;
    const float start = rt->find("Lift")->position().y;
    run(20);
    EXPECT_NEAR(rt->find("Lift")->position().y, start + leg.directionY * 20 * 0.05f, 1e-3f);
    // The tolerance is wider than for the lift, since the rider is a body held on the deck by
    // physics and not placed at a computed height.
    EXPECT_NEAR(rider.position().y - rt->find("Lift")->position().y, above, 0.05f) << "it stays on the deck";
  }
  // Down to the lower stop: the platform goes, the rider stays in the level and falls to the ground.
  run(60);
  EXPECT_EQ(rt->find("Lift"), nullptr);
  // Destroying an object takes its children along, so the rider must be released before the lift
  // goes.
  ASSERT_FALSE(rider.destroyed());
  EXPECT_EQ(rider.parent(), nullptr);
  run(30);
  // The box's half height of 0.4 on ground whose top is at 0.5.
  EXPECT_NEAR(rider.position().y, 0.9f, 0.05f);
}

TEST_F(PlatformsTest, AnObjectWithTwoCollidersIsStoredOnceAndGetsItsParentBackOnLeaving) {
  tw::GameObject& rider = body(30.0f, 3.5f);
  // Without gravity the body stays where it is put, so only the move below ends the contact.
  rider.getComponent<tw::RigidBody2D>()->setGravityScale(0.0f);
  tw::GameObject& holder = rt->createObject("Holder");
  rider.setParent(&holder);
  auto* hand = rider.addComponent<tw::BoxCollider2D>();
  hand->setSize({0.4f, 0.4f});
  // The second box spans 1.4 to 1.0 left of the centre, clear of the first, so the two make
  // separate contacts with the detector.
  hand->setOffset({-1.2f, 0.0f});
  run(2);
  auto& detector = *rt->findByPath("Lift/Riders")->getComponent<MovingPlatformObjectDetector>();
  EXPECT_EQ(detector.riders(), 1);
  EXPECT_EQ(rider.parent(), rt->findByPath("Lift/Riders"));
  rider.setPosition({35.0f, 3.5f, 0.0f});  // off the platform
  run(2);
  EXPECT_EQ(detector.riders(), 0);
  // If the second collider's contact had stored the parent again, it would have saved Riders as
  // the old parent and the holder would be lost.
  EXPECT_EQ(rider.parent(), &holder) << "its old parent back";
}

TEST_F(PlatformsTest, ATouchedSwordDropsThePiecesInTurnOnceAndGoes) {
  // Tagged as an enemy to show that the sword does not wait for the player.
  tw::GameObject& walker = body(51.2f, 6.0f, "Enemy");
  int frames = 0;
  while (!rt->findByPath("Bridge/Sword")->getComponent<SwordBridge>()->gotSword && frames < 100) {
    run(1);
    ++frames;
  }
  EXPECT_TRUE(dynamic("Bridge/Bridge Pieces/Piece 1"));
  EXPECT_FALSE(dynamic("Bridge/Bridge Pieces/Piece 2"));
  // The sword is only hidden at first: it must live on to drop the remaining pieces, 0.2 s apart.
  EXPECT_FALSE(rt->findByPath("Bridge/Sword")->getComponent<tw::SpriteRenderer>()->enabled());
  run(10);  // 0.2 s
  EXPECT_TRUE(dynamic("Bridge/Bridge Pieces/Piece 2"));
  EXPECT_FALSE(dynamic("Bridge/Bridge Pieces/Piece 3"));
  EXPECT_FLOAT_EQ(
      rt->findByPath("Bridge/Bridge Pieces/Piece 2")->getComponent<tw::RigidBody2D>()->getGravityScale(),
      8.0f);
  run(10);
  EXPECT_TRUE(dynamic("Bridge/Bridge Pieces/Piece 3"));
  ASSERT_NE(rt->findByPath("Bridge/Sword"), nullptr);
  // Ten frames for the last wait of 0.2 s and one more for the sword to be removed.
  run(11);
  EXPECT_EQ(rt->findByPath("Bridge/Sword"), nullptr) << "gone after the last piece's wait";
  rt->destroy(walker);
}

TEST_F(PlatformsTest, ThePlayerWalkingOntoTheBridgeDropsItAndFallsWithIt) {
  neko().setPosition({47.5f, 4.5f, 0.0f});
  run(20);
  rt->input().engine.setAxis("Horizontal", 1.0f);
  // Gives the time until the sword was touched, or -1 after 200 frames. A touch before the first
  // step gives 0, which the check below also rejects, so the cat has to walk there.
  const double took = [&] {
    for (int i = 0; i < 200; ++i) {
      if (rt->findByPath("Bridge/Sword")->getComponent<SwordBridge>()->gotSword) return i * kFrame;
      run(1);
    }
    return -1.0;
  }();
  EXPECT_GT(took, 0.0);
  run(60);
  EXPECT_LT(neko().position().y, -1.0f) << "down the gap with the bridge";
}

}  // namespace
}  // namespace game::test
