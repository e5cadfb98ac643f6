// Surfaces a body moves over in a real frame: one-way ledges, moving platforms that carry riders, and
// floors built from many separate tile objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "scene_physics/scene_physics_util.h"

namespace tw::scene_test {
namespace {

TEST(SceneOneWay, BodyJumpsUpThroughTheLedgeAndLandsOnIt) {
  auto rt = loadPhysicsScene("oneway");
  GameObject& jumper = object(*rt, "Jumper");
  auto& body = *jumper.getComponent<RigidBody2D>();
  ContactLog& log = logOf(*rt, "Jumper");
  runSteps(*rt, 10);
  body.setVelocity({0, 14});

  float highest = jumper.position().y;
  for (int i = 0; i < 150; ++i) {
    const bool rising = body.velocity().y > 0.0f;
    const size_t before = log.entries.size();
    rt->tick(kStep);
    highest = std::max(highest, jumper.position().y);
    for (size_t k = before; k < log.entries.size(); ++k)
      ASSERT_FALSE(rising && log.entries[k].other == "Ledge") << "the ledge stopped a rising body";
  }
  EXPECT_GT(highest, 4.0f) << "never got above the ledge";
  // Resting on the ledge's top (3.1) with half its height (0.5) above it, plus the engine's skin.
  EXPECT_NEAR(jumper.position().y, 3.6f, 0.03f);
  EXPECT_NEAR(body.velocity().y, 0.0f, 1e-3f);
  EXPECT_EQ(log.phaseRuns("Ledge"), "begin persist");
  EXPECT_EQ(log.first("begin", "Ledge")->normal, Vec2(0, 1));
}

TEST(SceneRiders, RiderUnderAMovingPlatformRidesAlongAndStaysPutOnceReleased) {
  auto rt = loadPhysicsScene("rider");
  GameObject& lift = object(*rt, "Lift");
  GameObject& rider = object(*rt, "Rider");
  runSteps(*rt, 30);
  ASSERT_NE(logOf(*rt, "Rider").first("persist", "Lift"), nullptr) << "rider is not resting on the lift";

  rider.setParent(&lift);
  const Vec2 offset = rider.position().xy() - lift.position().xy();
  for (int i = 0; i < 50; ++i) {
    // Moved by code, as a patrolling platform does: up and to the right.
    lift.setPosition(lift.position() + Vec3(0.05f, 0.02f));
    rt->tick(kStep);
    const Vec2 now = rider.position().xy() - lift.position().xy();
    ASSERT_NEAR(now.x, offset.x, 1e-3f) << "frame " << i;
    ASSERT_NEAR(now.y, offset.y, 0.02f) << "frame " << i;
  }
  EXPECT_NEAR(lift.position().x, 2.5f, 1e-3f);

  rider.setParent(nullptr);
  const Vec3 released = rider.position();
  for (int i = 0; i < 30; ++i) {
    lift.setPosition(lift.position() + Vec3(0.05f, 0.0f));
    rt->tick(kStep);
  }
  EXPECT_NEAR(rider.position().x, released.x, 1e-3f) << "still carried after leaving the platform";
  EXPECT_NEAR(rider.position().y, released.y, 0.02f);
}

// A collider on a child that has no body of its own goes where code moves the child, whatever kind of
// body its parent has: what rests on it sinks with it without the contact ending, and once the child
// slides away it is found at its new place only and what rested there falls.
class SceneChildCollider : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneChildCollider, FollowsItsChildWhenCodeMovesIt) {
  auto rt = loadPhysicsScene("child_lid");
  const std::string kind = GetParam();
  GameObject& base = object(*rt, kind + " Base");
  GameObject& lid = *base.findChild("Lid");
  GameObject& crate = object(*rt, kind + " Crate");
  ContactLog& log = logOf(*rt, kind + " Crate");
  runSteps(*rt, 40);
  ASSERT_EQ(log.phaseRuns("Lid"), "begin persist") << "the crate is not resting on the lid";
  const float restingGap = crate.position().y - lid.position().y;
  const float lidStart = lid.position().y;

  // Sunk step by step with what stands on it, as a pipe's mouth takes the player down.
  for (int i = 0; i < 10; ++i) {
    lid.setLocalPosition(lid.localPosition() + Vec3(0.0f, -0.05f));
    crate.setPosition(crate.position() + Vec3(0.0f, -0.05f));
    rt->tick(kStep);
    ASSERT_NEAR(crate.position().y - lid.position().y, restingGap, 0.01f) << "step " << i;
  }
  EXPECT_NEAR(lid.position().y, lidStart - 0.5f, 0.01f);
  EXPECT_EQ(log.phaseRuns("Lid"), "begin persist") << "the contact broke off while the lid sank";

  const Vec2 before = lid.position().xy();
  const float standing = crate.position().y;
  lid.setLocalPosition(lid.localPosition() + Vec3(3.0f, 0.0f));
  runSteps(*rt, 1);
  const LayerMask all = layerMask(*rt, {"Ground"});
  const Collider* atNewPlace = overlapPoint(*rt, lid.position().xy(), all);
  EXPECT_TRUE(atNewPlace && &atNewPlace->gameObject() == &lid) << "the lid's collider is not at the lid";
  EXPECT_EQ(overlapPoint(*rt, before + Vec2(0.8f, 0.0f), all), nullptr) << "the lid's collider stayed behind";
  runSteps(*rt, 30);
  EXPECT_LT(crate.position().y, standing - 0.5f) << "the crate still stands on the lid's old place";
  EXPECT_EQ(log.phaseRuns("Lid"), "begin persist end");
}

INSTANTIATE_TEST_SUITE_P(ParentKinds, SceneChildCollider, ::testing::Values("Static", "Kinematic", "Dynamic"),
                         [](const auto& suite) { return std::string(suite.param); });

TEST(SceneTiles, SlidingOverFiftyTileObjectsNeverMeetsASideNorSlows) {
  auto rt = loadPhysicsScene("tiles");
  GameObject& runner = object(*rt, "Runner");
  auto& body = *runner.getComponent<RigidBody2D>();
  ContactLog& log = logOf(*rt, "Runner");
  runSteps(*rt, 20);
  body.setVelocity({6, 0});

  int frames = 0;
  for (; frames < 600 && runner.position().x < 48.5f; ++frames) {
    const size_t before = log.entries.size();
    rt->tick(kStep);
    ASSERT_GE(body.velocity().x, 6.0f - 1e-4f) << "slowed at x=" << runner.position().x;
    bool grounded = false;
    for (size_t k = before; k < log.entries.size(); ++k) {
      const ContactLog::Entry& e = log.entries[k];
      ASSERT_EQ(e.other.rfind("Tile ", 0), 0u) << e.other;
      if (e.phase == "end") continue;
      ASSERT_EQ(e.normal, Vec2(0, 1)) << "side contact with " << e.other << " at x=" << runner.position().x;
      grounded = true;
    }
    ASSERT_TRUE(grounded) << "lost the ground at x=" << runner.position().x;
  }
  EXPECT_GT(runner.position().x, 48.0f);
  // Contacts name the tile under the runner, not one fused shape.
  std::set<std::string> named;
  for (const ContactLog::Entry& e : log.entries) named.insert(e.other);
  EXPECT_GE(named.size(), 45u);
}

}  // namespace
}  // namespace tw::scene_test
