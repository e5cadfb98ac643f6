// Point and ray queries against a loaded scene, through the layer names of the project.

#include <gtest/gtest.h>

#include "scene_physics/scene_physics_util.h"

namespace tw::scene_test {
namespace {

class SceneQueries : public ::testing::Test {
 protected:
  // Every test queries its own freshly loaded scene, after one fixed step has run.
  void SetUp() override {
    rt = loadPhysicsScene("queries");
    rt->tick(kStep);
  }
  std::unique_ptr<Runtime> rt;
};

// The same points are asked under different masks, so the layer decides the result and not the
// place: (3, 0) gives nothing on Ground but Foe once Enemy is listed, and (6, 0) gives nothing on
// Enemy but Wall on Ground.
TEST_F(SceneQueries, PointQueriesFindOnlyCollidersOnTheListedLayers) {
  struct Case {
    Vec2 point;
    LayerMask mask;
    const char* expected;  // null: nothing
  };
  const LayerMask ground = layerMask(*rt, {"Ground"});
  const LayerMask enemy = layerMask(*rt, {"Enemy"});
  const LayerMask both = layerMask(*rt, {"Ground", "Enemy"});
  const Case cases[] = {
      {{0, -1}, ground, "Floor"},
      {{0, -1}, enemy, nullptr},
      {{3, 0}, ground, nullptr},
      {{3, 0}, both, "Foe"},
      {{6, 0}, enemy, nullptr},
      {{6, 0}, ground, "Wall"},
      {{0, 2}, {kAllLayers}, nullptr},
      {{1, 0}, layerMask(*rt, {"Nowhere"}), nullptr},  // an undefined layer name selects nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ") mask " << c.mask.bits);
    Collider* hit = overlapPoint(*rt, c.point, c.mask);
    EXPECT_EQ(overlapsPoint(*rt, c.point, c.mask), c.expected != nullptr);  // the ground probes' yes or no
    if (!c.expected) {
      // The streamed message is evaluated only when the check fails, and hit is non-null then.
      EXPECT_EQ(hit, nullptr) << hit->gameObject().name();
      continue;
    }
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name(), c.expected);
  }
}

// One ray from (-2, 0) to the right passes Glass, Foe and Wall at 2.5, 4.5 and 7.5, and the mask
// picks which of them answers. Cut to a length of 5, the Ground ray ends before the Wall and hits
// nothing.
TEST_F(SceneQueries, RayReturnsTheFirstHitOnTheMask) {
  struct Case {
    Vec2 origin, direction;
    float distance;
    LayerMask mask;
    const char* expected;
    float hitDistance;
    Vec2 normal;
  };
  const LayerMask ground = layerMask(*rt, {"Ground"});
  const Case cases[] = {
      // The glass block stands first but is on "Ignore Raycast".
      {{-2, 0}, {1, 0}, 20, defaultRaycastLayers(*rt), "Foe", 4.5f, {-1, 0}},
      {{-2, 0}, {1, 0}, 20, {kAllLayers}, "Glass", 2.5f, {-1, 0}},
      {{-2, 0}, {1, 0}, 20, ground, "Wall", 7.5f, {-1, 0}},
      {{-2, 0}, {1, 0}, 5, ground, nullptr, 0, {}},
      {{0, 2}, {0, -1}, 10, ground, "Floor", 2.5f, {0, 1}},
      {{9, 0}, {-2, 0}, 10, defaultRaycastLayers(*rt), "Wall", 2.5f, {1, 0}},  // direction not unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "nothing");
    RaycastHit hit = raycast(*rt, c.origin, c.direction, c.distance, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << hit.object->name();
      continue;
    }
    // Both checks end the test on failure, because the lines below dereference the object.
    ASSERT_TRUE(hit);
    ASSERT_NE(hit.object, nullptr);
    EXPECT_EQ(hit.object->name(), c.expected);
    // Distance is in world units even when the direction is not unit length: from x = 9 along (-2,
    // 0) the Wall's face at 6.5 is 2.5 away, where counting in direction lengths would give 1.25.
    EXPECT_NEAR(hit.distance, c.hitDistance, 1e-3f);
    EXPECT_EQ(hit.normal, c.normal);
  }
}

}  // namespace
}  // namespace tw::scene_test
