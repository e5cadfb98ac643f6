// Point and ray queries, and the body calls whose faults would go unseen in contact tests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics_test_util.h"

namespace tw {
namespace {

using namespace physics_test;

// The 4 x 1 ground is on layer 8 and the 2 x 2 trigger on layer 2, both centred on the origin. The
// point (1.9, 0.4) lies in the ground alone and (0, 0) in both, so there the mask and the order of
// creation decide.
TEST(PhysicsQueries, OverlapPointHonoursLayersAndTriggers) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderId ground = makeBox(w, BodyType::Static, {0, 0}, {4, 1}, 8);
  ColliderDesc sensor;
  sensor.trigger = true;
  sensor.size = {2, 2};
  sensor.layer = 2;
  ColliderId zone = w.addBox(makeBody(w, BodyType::Static, {0, 0}), sensor);

  EXPECT_EQ(w.overlapPoint({1.9f, 0.4f}, 1u << 8), ground);
  EXPECT_FALSE(w.overlapPoint({1.9f, 0.4f}, (1u << 2) | (1u << 9)));
  EXPECT_FALSE(w.overlapPoint({2.1f, 0.0f}, kAllLayers)) << "inside the fat box but outside the shape";
  EXPECT_EQ(w.overlapPoint({0, 0}, kAllLayers), ground) << "created first wins";
  EXPECT_EQ(w.overlapPoint({0, 0}, 1u << 2), zone);
  EXPECT_FALSE(w.overlapPoint({0, 0}, 1u << 2, false)) << "triggers left out on request";
  // Whether any does: the same answers without the search for the first.
  EXPECT_TRUE(w.overlapsPoint({1.9f, 0.4f}, 1u << 8));
  EXPECT_FALSE(w.overlapsPoint({1.9f, 0.4f}, (1u << 2) | (1u << 9)));
  EXPECT_FALSE(w.overlapsPoint({2.1f, 0.0f}, kAllLayers));
  EXPECT_TRUE(w.overlapsPoint({0, 0}, 1u << 2));
  EXPECT_FALSE(w.overlapsPoint({0, 0}, 1u << 2, false));
  // Disabling the body takes its collider out of queries at once, without a step, so the trigger
  // answers next.
  w.setEnabled(w.bodyOf(ground), false);
  EXPECT_EQ(w.overlapPoint({0, 0}, kAllLayers), zone);
}

TEST(PhysicsQueries, RayReturnsTheFirstHitOnTheMask) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderId near = makeBox(w, BodyType::Static, {6, 0}, {1, 4}, 1, 61);
  ColliderId far = makeBox(w, BodyType::Static, {3, 0}, {1, 4}, 0, 31);  // created later but nearer
  (void)near;

  // The direction has length 2, but only its heading counts: the face at x = 2.5 is 2.5 units
  // away, so the fraction is 2.5 / 10 = 0.25. Scaling the reach by the direction would give 0.125.
  auto hit = w.raycast({0, 0}, {2, 0}, 10, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, far);
  EXPECT_EQ(hit->user, 31u);
  EXPECT_EQ(hit->point, Vec2(2.5f, 0));
  EXPECT_EQ(hit->normal, Vec2(-1, 0));
  EXPECT_NEAR(hit->fraction, 0.25f, 1e-6f);
  EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);

  auto skip = w.raycast({0, 0}, {1, 0}, std::numeric_limits<float>::infinity(), 1u << 1);
  ASSERT_TRUE(skip);
  EXPECT_EQ(skip->user, 61u);
  EXPECT_FALSE(w.raycast({0, 0}, {1, 0}, 2.4f, kAllLayers)) << "too short";
  EXPECT_FALSE(w.raycast({0, 0}, {-1, 0}, 10, kAllLayers)) << "wrong way";
  // The engine aborts on these; the world must answer "nothing".
  EXPECT_FALSE(w.raycast({0, 0}, {0, 0}, 10, kAllLayers));
  EXPECT_FALSE(w.raycast({0, 0}, {1, 0}, 0, kAllLayers));
}

TEST(PhysicsQueries, MergedTilesAreNamedByTheHitPoint) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  std::vector<ColliderId> tiles;
  for (int i = 0; i < 5; ++i) {
    ColliderDesc c;
    c.mergeable = true;
    tiles.push_back(w.addBox(makeBody(w, BodyType::Static, {float(i), 0}), c));
  }
  ASSERT_EQ(w.mergeStaticColliders(), 1);
  // One shape now covers the row, and the hit point picks the tile: x = 3.2 is nearest to tile 3,
  // and the ray at x = 1.3 names tile 1 together with that tile's own body.
  EXPECT_EQ(w.overlapPoint({3.2f, 0.1f}), tiles[3]);
  auto down = w.raycast({1.3f, 5}, {0, -1}, 10);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->collider, tiles[1]);
  EXPECT_EQ(down->body, w.bodyOf(tiles[1]));
  EXPECT_EQ(down->normal, Vec2(0, 1));
}

TEST(PhysicsBodies, FrozenAxisIsSnappedAndFreeAxisMoves) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  makeBox(w, BodyType::Static, {0, 0}, {20, 1});
  ColliderId box = makeBox(w, BodyType::Dynamic, {0.25f, 4}, {1, 1});
  BodyId body = w.bodyOf(box);
  // Freezes x and rotation and leaves y free. The loop compares x exactly, so even a tiny drift
  // under the push fails.
  w.setConstraints(body, true, false, true);
  ColliderId pusher = makeBox(w, BodyType::Dynamic, {-3, 1.01f}, {1, 1});
  for (int i = 0; i < 200; ++i) {
    // Falling 3 units takes about 0.55 s, or 28 steps, so at step 60 the pusher sets off towards a
    // resting box.
    if (i == 60) w.setVelocity(w.bodyOf(pusher), {8, 0});  // the box has landed by now
    w.step(kStep);
    ASSERT_EQ(w.position(body).x, 0.25f);
  }
  EXPECT_NEAR(w.position(body).y, 1.0f, 0.03f);
  EXPECT_EQ(w.angleDeg(body), 0.0f);
  // The left face of the box is at -0.25, so the pusher should stop near -0.75; the bound leaves
  // some slack.
  EXPECT_LT(w.position(w.bodyOf(pusher)).x, -0.5f) << "stopped by the frozen box";
}

TEST(PhysicsBodies, MassForcesImpulsesAndTypeSwitch) {
  PhysicsWorld w({0, 0}, LayerMatrix{});
  BodyDesc d;
  d.type = BodyType::Dynamic;
  d.mass = 4;
  BodyId body = w.createBody(d);
  ColliderDesc c;
  c.size = {2, 2};
  w.addBox(body, c);
  c.trigger = true;
  c.size = {10, 10};
  w.addBox(body, c);
  EXPECT_FLOAT_EQ(w.mass(body), 4.0f) << "requested mass survives added shapes";
  // A mass of 0 hands the mass back to density: 2 x 2 x 1 = 4. Counting the 10 x 10 trigger would
  // give 104.
  w.setMass(body, 0);
  EXPECT_FLOAT_EQ(w.mass(body), 4.0f) << "density 1, the trigger weighs nothing";

  // An impulse acts at once, 8 / 4 = 2, while a force waits for the step: 200 / 4 x 0.02 = 1.
  w.addImpulse(body, {8, 0});
  EXPECT_EQ(w.velocity(body), Vec2(2, 0));
  w.addForce(body, {0, 200});  // one step: dv = F/m * dt = 1
  w.step(kStep);
  EXPECT_NEAR(w.velocity(body).y, 1.0f, 1e-5f);
  w.step(kStep);
  EXPECT_NEAR(w.velocity(body).y, 1.0f, 1e-5f) << "a force lasts one step";

  w.setType(body, BodyType::Static);
  w.step(kStep);
  EXPECT_EQ(w.velocity(body), Vec2(0, 0));
  w.setType(body, BodyType::Dynamic);
  EXPECT_FLOAT_EQ(w.mass(body), 4.0f);
}

TEST(PhysicsBodies, StaleHandlesAreIgnored) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderId old = makeBox(w, BodyType::Dynamic, {0, 0}, {1, 1});
  BodyId oldBody = w.bodyOf(old);
  w.destroyBody(oldBody);
  ColliderId fresh = makeBox(w, BodyType::Dynamic, {5, 5}, {1, 1});  // reuses both slots
  BodyId freshBody = w.bodyOf(fresh);
  // The old and new handles share an index, so the index alone cannot tell them apart; calls with
  // the old one must leave the new body alone.
  EXPECT_EQ(freshBody.index, oldBody.index);

  w.setPosition(oldBody, {-9, -9});
  w.removeCollider(old);
  w.setEnabled(old, false);
  w.destroyBody(oldBody);
  EXPECT_FALSE(w.exists(oldBody));
  EXPECT_FALSE(w.exists(old));
  EXPECT_EQ(w.position(freshBody), Vec2(5, 5));
  EXPECT_TRUE(w.exists(fresh));
  EXPECT_EQ(w.bodyCount(), 1);
  EXPECT_EQ(w.colliderCount(), 1);
}

}  // namespace
}  // namespace tw
