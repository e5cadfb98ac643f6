// Spawn and eruption planes and the pick-ups that drive them, on a fixture row
// (tests/fixtures/game/scenes/spawners.json); the player is a weightless box moved by the tests.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/eruption_movement.h"
#include "enemies/object_movement.h"
#include "enemies/spawn_plane.h"
#include "game_support/game_runtime.h"
#include "level/items.h"
#include "platform/physics/physics2d.h"
#include "platform/present/audio_source.h"
#include "platform/scene/asset_store.h"

namespace game::test {
namespace {

// One tick is 0.02 s of game time, so the frame counts below read as time: 50 frames are one
// second.
constexpr double kFrame = 0.02;

// Each test gets its own runtime on the spawners scene, seeded with 1 and already ticked once.
// Tests then place or push the player, advance whole frames and look objects up by name. The
// helpers are static and take a runtime so that a test can also drive one it built itself.
class SpawnersTest : public ::testing::Test {
 protected:
  void SetUp() override { rt = start(1); }
  // The seed is set before the scene loads, so whatever is drawn during loading or the first tick
  // already follows it. The closing tick lets the scene's components start. The coin clip lasts
  // 0.5 s, or 25 frames, and the coin test's timing depends on that.
  static std::unique_ptr<tw::Runtime> start(uint64_t seed) {
    auto runtime = makeGameRuntime();
    runtime->random().reseed(seed);
    auto coin = std::make_unique<tw::AudioClip>();
    coin->name = "coin";
    coin->length = 0.5;
    runtime->assets().addClip(std::move(coin));
    runtime->loadSceneNow("spawners");
    runtime->tick(kFrame);
    return runtime;
  }
  void run(int frames) { runFor(*rt, frames); }
  static void runFor(tw::Runtime& runtime, int frames) {
    for (int i = 0; i < frames; ++i) runtime.tick(kFrame);
  }
  static tw::GameObject& player(tw::Runtime& runtime) { return *runtime.find("Neko"); }
  // Only the position changes; a velocity given earlier, as by bumpInto, is kept.
  static void placePlayer(tw::Runtime& runtime, float x) { player(runtime).setPosition({x, 2.0f, 0.0f}); }
  /// Walks the player right into whatever stands at x.
  void bumpInto(float x) {
    // From 1.5 short of x at 4 units a second, 30 frames (0.6 s) cover up to 2.4 units, enough to
    // reach x and press on if nothing blocks the way.
    placePlayer(*rt, x - 1.5f);
    player(*rt).getComponent<tw::RigidBody2D>()->setVelocity({4.0f, 0.0f});
    run(30);
  }
  // Matches the exact name plus "(Clone)", so the template itself is not counted. The pointers are
  // borrowed and good only while the objects live. Tests that index the result rely on copies
  // being visited in creation order.
  static std::vector<tw::GameObject*> copies(tw::Runtime& runtime, const std::string& name) {
    std::vector<tw::GameObject*> out;
    runtime.forEachObject([&](tw::GameObject& o) {
      if (o.name() == name + "(Clone)") out.push_back(&o);
    });
    return out;
  }
  size_t blobs() const { return copies(*rt, "Blob").size(); }

  std::unique_ptr<tw::Runtime> rt;
};

TEST_F(SpawnersTest, SpawnPlaneSendsTwoWavesAtItsPointsThenGoes) {
  placePlayer(*rt, 0.0f);
  run(1);  // enters the zone; the first wave comes at the next step
  EXPECT_EQ(blobs(), 0u);
  run(1);
  ASSERT_EQ(blobs(), 3u);
  const std::vector<tw::GameObject*> first = copies(*rt, "Blob");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(first[i]->parent(), nullptr);
    // The three points stand at x = -1, 0 and 1, and the copies come in that order.
    EXPECT_NEAR(first[i]->position().x, -1.0f + static_cast<float>(i), 1e-4f) << "point " << i + 1;
  }
  run(49);
  EXPECT_EQ(blobs(), 3u) << "one second of active time between waves";
  run(1);
  EXPECT_EQ(blobs(), 6u);
  EXPECT_EQ(rt->find("Spawn Plane"), nullptr) << "removed after its last wave";
}

TEST_F(SpawnersTest, SpawnPlaneCountsOnlyActiveTime) {
  placePlayer(*rt, 0.0f);
  run(2);
  // Out of the zone for 100 frames, twice the interval: a timer that kept running would have sent
  // the second wave by now.
  placePlayer(*rt, -30.0f);
  run(100);
  EXPECT_EQ(blobs(), 3u);
  placePlayer(*rt, 0.0f);
  run(50);
  EXPECT_EQ(blobs(), 6u);
}

TEST_F(SpawnersTest, BarePlaneSpawnsNothingButStillCountsDown) {
  placePlayer(*rt, 10.0f);
  run(2);
  // A wave is used up even with nothing to copy, which leaves one; a second later that is spent
  // too and the plane goes.
  EXPECT_EQ(rt->find("Bare Plane")->getComponent<SpawnPlane>()->times, 1);
  run(50);
  EXPECT_EQ(rt->find("Bare Plane"), nullptr);
  EXPECT_EQ(blobs(), 0u);
}

TEST_F(SpawnersTest, CopiedWalkerStartsWithThePlanesDirectionAndSpeed) {
  SpawnPlane& plane = *rt->find("Spawn Plane")->getComponent<SpawnPlane>();
  // Set before the player enters the zone, so the first wave is already made with these values.
  plane.directionX = 1.0f;
  plane.initialSpeed = {0.0f, 4.0f};
  placePlayer(*rt, 0.0f);
  run(2);
  for (tw::GameObject* blob : copies(*rt, "Blob")) {
    const ObjectMovement& walker = *blob->getComponent<ObjectMovement>();
    EXPECT_EQ(walker.directionX, 1.0f);
    EXPECT_EQ(walker.initialSpeed, tw::Vec2(0.0f, 4.0f));
    // The bound sits below the launch speed of 4 to leave room for what gravity takes off by the
    // time of the check.
    EXPECT_GT(walker.m_Rigidbody2D->velocity().y, 3.0f) << "launched at creation";
  }
}

TEST_F(SpawnersTest, EruptionCopyTurnsAlongItsFlight) {
  EruptionPlane& plane = *rt->find("Eruption Plane")->getComponent<EruptionPlane>();
  // With minimum equal to maximum the random draw has one outcome, so the flight is (5, 10)
  // whatever the seed.
  plane.minInitialSpeedX = plane.maxInitialSpeedX = 5.0f;
  plane.minInitialSpeedY = plane.maxInitialSpeedY = 10.0f;
  plane.active = true;
  run(2);
  ASSERT_FALSE(copies(*rt, "Spark").empty());
  tw::GameObject& spark = *copies(*rt, "Spark").front();
  plane.active = false;
  run(1);
  // atan2(10, 5) is about 63.4 degrees. Taking off 90 gives about -26.6, because a rotation of 0
  // means pointing straight up.
  EXPECT_NEAR(spark.rotation(), std::atan2(10.0f, 5.0f) * 57.29578f - 90.0f, 2.0f) << "up and to the right";
  float mostLevel = 0.0f;
  for (int i = 0; i < 60; ++i) {
    run(1);
    // Keeps the rotation that came nearest to -90, which is level flight to the right; the
    // starting 0 is far enough off for the first frame to replace it.
    if (std::fabs(spark.rotation() + 90.0f) < std::fabs(mostLevel + 90.0f)) mostLevel = spark.rotation();
  }
  EXPECT_NEAR(mostLevel, -90.0f, 2.0f) << "level at the top";
  EXPECT_LT(spark.rotation(), -105.0f) << "down and to the right as it falls";
}

TEST_F(SpawnersTest, EruptionSpeedsReplayWithTheSeed) {
  auto speeds = [](uint64_t seed) {
    auto runtime = start(seed);
    runtime->find("Eruption Plane")->getComponent<EruptionPlane>()->active = true;
    // 200 frames are four seconds: four eruptions of one spark, with two floats stored for each.
    runFor(*runtime, 200);
    std::vector<float> out;
    for (tw::GameObject* spark : copies(*runtime, "Spark")) {
      const tw::Vec2 v = spark->getComponent<EruptionMovement>()->initialSpeed;
      EXPECT_TRUE(v.x >= -5.0f && v.x <= 5.0f && v.y >= 10.0f && v.y <= 20.0f);
      out.push_back(v.x);
      out.push_back(v.y);
    }
    return out;
  };
  const std::vector<float> first = speeds(7);
  EXPECT_EQ(first.size(), 2u * 4u) << "one eruption a second";
  EXPECT_EQ(speeds(7), first);
  EXPECT_NE(speeds(8), first);
}

TEST_F(SpawnersTest, EachPointOfAnEruptionGetsItsOwnLaunchSpeed) {
  // The fixture plane has one mouth; a second one, added before the plane starts, erupts beside it.
  auto runtime = makeGameRuntime();
  // start() is not used here because its closing tick would start the plane before the second
  // mouth is added.
  runtime->random().reseed(3);
  runtime->loadSceneNow("spawners");
  tw::GameObject& plane = *runtime->find("Eruption Plane");
  runtime->createObject("Mouth 2", &plane).setLocalPosition({1.0f, -1.0f, 0.0f});
  runtime->tick(kFrame);
  plane.getComponent<EruptionPlane>()->active = true;
  for (size_t wave = 1; wave <= 2; ++wave) {
    SCOPED_TRACE(wave);
    while (copies(*runtime, "Spark").size() < 2 * wave) runtime->tick(kFrame);
    const std::vector<tw::GameObject*> sparks = copies(*runtime, "Spark");
    ASSERT_EQ(sparks.size(), 2 * wave);
    // The newest pair is at the end of the list: indices 0 and 1 for the first wave, 2 and 3 for
    // the second.
    const tw::Vec2 a = sparks[2 * wave - 2]->getComponent<EruptionMovement>()->initialSpeed;
    const tw::Vec2 b = sparks[2 * wave - 1]->getComponent<EruptionMovement>()->initialSpeed;
    EXPECT_NE(a.x, b.x);
    EXPECT_NE(a.y, b.y);
  }
}

TEST_F(SpawnersTest, FireflowerSetsOffItsEruptionAtHalfASecond) {
  EruptionPlane& plane = *rt->find("Eruption Plane")->getComponent<EruptionPlane>();
  bumpInto(30.0f);
  EXPECT_EQ(rt->find("Flower"), nullptr);
  EXPECT_TRUE(plane.active) << "even though the player never entered its zone";
  EXPECT_EQ(plane.wait, 0.5f);
  // Sparks may already have come out during the bump, so only the growth is checked: one second at
  // 0.5 s apart gives two.
  const size_t before = copies(*rt, "Spark").size();
  run(50);
  EXPECT_EQ(copies(*rt, "Spark").size() - before, 2u);
}

TEST_F(SpawnersTest, GreenballOnlyShortensTheInterval) {
  EruptionPlane& plane = *rt->find("Eruption Plane")->getComponent<EruptionPlane>();
  bumpInto(34.0f);
  EXPECT_EQ(rt->find("Ball"), nullptr);
  EXPECT_FALSE(plane.active);
  EXPECT_EQ(plane.wait, 0.1f);
  bumpInto(38.0f);
  EXPECT_EQ(rt->find("Lonely Ball"), nullptr) << "without a plane it simply vanishes";
}

TEST_F(SpawnersTest, StarLaunchesAndVanishesOnTouch) {
  EXPECT_EQ(rt->find("Star")->getComponent<tw::RigidBody2D>()->velocity(), tw::Vec2(0.0f, 0.5f));
  bumpInto(42.0f);
  EXPECT_EQ(rt->find("Star"), nullptr);
}

TEST_F(SpawnersTest, CollectibleCoinStaysPutAndGoesAfterItsSound) {
  tw::GameObject& coin = *rt->find("Coin");
  EXPECT_EQ(coin.layer(), rt->settings().layer("Collectible"));
  run(20);
  EXPECT_EQ(coin.position().y, 2.0f) << "a static body";
  placePlayer(*rt, 46.0f);
  run(2);
  // The sprite is hidden at once, but the object must outlive the touch for its sound to play out.
  EXPECT_FALSE(coin.getComponent<tw::SpriteRenderer>()->enabled());
  EXPECT_EQ(coin.getComponent<tw::AudioSource>()->recentOneShots().size(), 1u);
  // 25 frames are the clip's 0.5 s. The coin is looked up by name afterwards, since the reference
  // no longer points to a live object.
  run(25);
  EXPECT_EQ(rt->find("Coin"), nullptr);
}

TEST_F(SpawnersTest, MushroomLaunchesAndWalksOff) {
  tw::GameObject& mushroom = *rt->find("Mushroom");
  EXPECT_GT(mushroom.getComponent<tw::RigidBody2D>()->velocity().y, 3.0f);
  run(50);
  EXPECT_GT(mushroom.position().x, 52.0f) << "its walker carries it right";
}

}  // namespace
}  // namespace game::test
