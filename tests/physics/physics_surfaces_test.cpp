// One-way surfaces, tile seams and moving platforms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "physics_test_util.h"

namespace tw {
namespace {

using namespace physics_test;

// At speed 14 against gravity 20 the box rises 14 x 14 / 40 = 4.9 units, from -2 to about 2.9,
// well clear of the ledge, and falls back. It should rest at 0.25 + 0.5 = 0.75.
TEST(PhysicsOneWay, BodyJumpsUpThroughAndLandsOnTop) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderDesc platform;
  platform.size = {4, 0.5f};
  platform.oneWay.enabled = true;
  platform.oneWay.surfaceArcDeg = 180;
  ColliderId ledge = w.addBox(makeBody(w, BodyType::Static, {0, 0}), platform);
  ColliderId box = makeBox(w, BodyType::Dynamic, {0, -2}, {1, 1});
  BodyId body = w.bodyOf(box);
  w.setVelocity(body, {0, 14});

  float highest = -10;
  bool beganFromAbove = false;
  for (int i = 0; i < 150; ++i) {
    // Read before the step, because the step finds contacts first and moves bodies afterwards;
    // read later, a contact could be judged by the wrong speed.
    const bool rising = w.velocity(body).y > 0;
    w.step(kStep);
    highest = std::max(highest, w.position(body).y);
    if (auto e = eventBetween(w, box, ledge)) {
      ASSERT_FALSE(rising && e->phase == ContactPhase::Begin) << "contact while passing up, step " << i;
      if (e->phase == ContactPhase::Begin) {
        EXPECT_EQ(normalFor(*e, box), Vec2(0, 1));
        beganFromAbove = true;
      }
    }
  }
  EXPECT_GT(highest, 1.0f);
  EXPECT_TRUE(beganFromAbove);
  EXPECT_NEAR(w.position(body).y, 0.75f, 0.03f) << "rests on the surface";
  ASSERT_TRUE(eventBetween(w, box, ledge));
  EXPECT_EQ(eventBetween(w, box, ledge)->phase, ContactPhase::Persist);
}

TEST(PhysicsOneWay, ArcDirectionAndSwitchingOff) {
  // A surface facing right stops a body coming from the right, not one falling from above.
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderDesc wall;
  wall.size = {1, 6};
  // Enabled, turned 90 degrees clockwise from up to face right, with an arc of 120 degrees around
  // that direction.
  wall.oneWay = {true, -90.0f, 120.0f};
  ColliderId side = w.addBox(makeBody(w, BodyType::Static, {0, 0}), wall);
  ColliderId fromRight = makeBox(w, BodyType::Dynamic, {3, 0}, {1, 1});
  // Without gravity the box keeps to the height of the wall, where it should stop at x = 0.5 + 0.5
  // = 1.
  w.setGravityScale(w.bodyOf(fromRight), 0);
  w.setVelocity(w.bodyOf(fromRight), {-5, 0});
  ColliderId fromAbove = makeBox(w, BodyType::Dynamic, {0, 5}, {0.5f, 0.5f});
  for (int i = 0; i < 60; ++i) w.step(kStep);
  EXPECT_GT(w.position(w.bodyOf(fromRight)).x, 0.9f) << "stopped by the solid side";
  // Sixty steps are 1.2 s, a free fall of about 14 units; a box held by the top of the wall would
  // stay at 3.25.
  EXPECT_LT(w.position(w.bodyOf(fromAbove)).y, -3.0f) << "fell through the open side";

  // Off: an ordinary solid box again.
  w.setOneWay(side, {});
  ColliderId late = makeBox(w, BodyType::Dynamic, {0, 5}, {0.5f, 0.5f});
  ASSERT_TRUE(stepUntilBegin(w, late, side));
  EXPECT_EQ(normalFor(*eventBetween(w, late, side), late), Vec2(0, 1));
}

// A floor of 50 separate tile bodies, fused by mergeStaticColliders.
struct TileFloor {
  PhysicsWorld w{{0, -20}, LayerMatrix{}};
  std::vector<ColliderId> tiles;
  TileFloor() {
    // Tile i is centred at x = i and tagged 100 + i, so the tag minus 100 gives the tile's place.
    // Merging is left to each test.
    for (int i = 0; i < 50; ++i) {
      ColliderDesc c;
      c.mergeable = true;
      // No friction here or on the sliding player, so a loss of speed points to a seam.
      c.friction = 0.0f;
      c.user = 100 + i;
      tiles.push_back(w.addBox(makeBody(w, BodyType::Static, {float(i), 0}), c));
    }
  }
  bool isTile(ColliderId c) const { return std::find(tiles.begin(), tiles.end(), c) != tiles.end(); }
};

TEST(PhysicsSeams, SlidingOverFiftyTilesNeverHitsASideNorSlows) {
  TileFloor floor;
  EXPECT_EQ(floor.w.mergeStaticColliders(), 1);
  ColliderDesc c;
  c.size = {0.8f, 1.6f};
  c.friction = 0.0f;
  BodyId player = makeBody(floor.w, BodyType::Dynamic, {1, 1.31f});
  ColliderId feet = floor.w.addBox(player, c);
  for (int i = 0; i < 20; ++i) floor.w.step(kStep);
  floor.w.setVelocity(player, {6, 0});

  std::set<uint64_t> tilesTouched;
  // At 6 units a second the 47.5 units take about 396 steps, so the limit of 600 is reached only
  // if the player is held up.
  for (int i = 0; i < 600 && floor.w.position(player).x < 48.5f; ++i) {
    // Contacts are found at the start of a step, before the body moves.
    const float xBefore = floor.w.position(player).x;
    floor.w.step(kStep);
    ASSERT_GE(floor.w.velocity(player).x, 6.0f - 1e-4f) << "slowed at x=" << floor.w.position(player).x;
    bool grounded = false;
    for (const ContactEvent& e : floor.w.events()) {
      ASSERT_TRUE(e.a == feet || e.b == feet);
      ColliderId other = e.a == feet ? e.b : e.a;
      ASSERT_TRUE(floor.isTile(other));
      // End events carry a zero normal, so they must be skipped before the normal is checked.
      if (e.phase == ContactPhase::End) continue;
      ASSERT_EQ(normalFor(e, feet), Vec2(0, 1)) << "side contact at x=" << floor.w.position(player).x;
      tilesTouched.insert(e.a == feet ? e.userB : e.userA);
      // The named tile is the one under the middle of the contact.
      ASSERT_NEAR(static_cast<float>(floor.w.desc(other)->user) - 100.0f, xBefore, 0.5f + 1e-3f);
      grounded = true;
    }
    ASSERT_TRUE(grounded) << "lost the ground at x=" << floor.w.position(player).x;
  }
  EXPECT_GT(floor.w.position(player).x, 48.0f);
  // A step covers 0.12 units, so a tile is named for about eight steps in passing and none should
  // be jumped over.
  EXPECT_GE(tilesTouched.size(), 45u);
}

TEST(PhysicsSeams, DiagonalLandingsOnSeamsGiveFloorNormals) {
  // Falling 1 unit with a start speed of 4 takes about 0.17 s, in which the box moves 0.7
  // sideways. From x - 1.2 its centre reaches x - 0.5, so its leading corner lands at about x: on
  // a seam for 3.5, just beside one for 20.49 and 30.51, in the middle of a tile for 41.
  for (float x : {3.5f, 10.5f, 20.49f, 30.51f, 41.0f}) {
    SCOPED_TRACE(x);
    TileFloor floor;
    floor.w.mergeStaticColliders();
    ColliderId box = makeBox(floor.w, BodyType::Dynamic, {x - 1.2f, 2.0f}, {1, 1});
    floor.w.setVelocity(floor.w.bodyOf(box), {4, -4});
    for (int i = 0; i < 60; ++i) {
      floor.w.step(kStep);
      for (const ContactEvent& e : floor.w.events())
        if (e.phase != ContactPhase::End) {
          ASSERT_EQ(normalFor(e, box), Vec2(0, 1));
        }
    }
  }
}

TEST(PhysicsSeams, ChangingAMergedTileSplitsItsRunBack) {
  TileFloor floor;
  floor.w.mergeStaticColliders();
  ColliderId box = makeBox(floor.w, BodyType::Dynamic, {10, 0.81f}, {0.6f, 0.6f});
  for (int i = 0; i < 60; ++i) floor.w.step(kStep);  // asleep on tile 10
  ASSERT_EQ(eventBetween(floor.w, box, floor.tiles[10])->phase, ContactPhase::Persist);

  // Queries see the split at once, before a step, and the tile beside the hole keeps answering for
  // itself. The box is 0.6 wide, so it fits through the gap of one tile.
  floor.w.setEnabled(floor.tiles[10], false);  // a hole opens under the box
  EXPECT_FALSE(floor.w.overlapPoint({10, 0}).has_value());
  EXPECT_EQ(floor.w.overlapPoint({11, 0}), floor.tiles[11]);
  floor.w.step(kStep);
  EXPECT_EQ(eventBetween(floor.w, box, floor.tiles[10])->phase, ContactPhase::End);
  for (int i = 0; i < 30; ++i) floor.w.step(kStep);
  EXPECT_LT(floor.w.position(floor.w.bodyOf(box)).y, 0.0f) << "fell into the hole";
  floor.w.removeCollider(floor.tiles[3]);
  EXPECT_EQ(floor.w.overlapPoint({4, 0}), floor.tiles[4]);
}

TEST(PhysicsSeams, FusedTileBodiesLeaveTheStepAndComeBackWhenTheirRunSplits) {
  TileFloor floor;
  PhysicsWorld& w = floor.w;
  ASSERT_EQ(w.mergeStaticColliders(), 1);
  // A fused tile keeps its body handle, position and state and still counts in bodyCount, but
  // leaves the step; the run's shape sits on a separate body.
  EXPECT_EQ(w.steppedBodyCount(), 1) << "only the body carrying the run";
  EXPECT_EQ(w.bodyCount(), 50);
  const BodyId tile7 = w.bodyOf(floor.tiles[7]);
  EXPECT_TRUE(w.exists(tile7));
  EXPECT_EQ(w.position(tile7), Vec2(7, 0));
  EXPECT_TRUE(w.enabled(tile7));
  EXPECT_EQ(w.type(tile7), BodyType::Static);
  EXPECT_EQ(w.overlapPoint({7, 0}), floor.tiles[7]);

  // Moving one tile splits the run: every tile has its own shape and body again, the moved one elsewhere.
  w.setPosition(tile7, {7, -3});
  w.step(kStep);
  // The 50 tile bodies plus the run body, which stays in the step after its run has split.
  EXPECT_EQ(w.steppedBodyCount(), 51);
  EXPECT_EQ(w.overlapPoint({7, -3}), floor.tiles[7]);
  EXPECT_FALSE(w.overlapPoint({7, 0}).has_value());
  EXPECT_EQ(w.overlapPoint({8, 0}), floor.tiles[8]);

  // Fused again, then taken down body by body: handles stay sound, nothing is left behind.
  w.mergeStaticColliders();
  EXPECT_EQ(w.steppedBodyCount(), 2) << "the run body and the tile that left the row";
  for (ColliderId tile : floor.tiles) w.destroyBody(w.bodyOf(tile));
  w.step(kStep);
  EXPECT_EQ(w.bodyCount(), 0);
  EXPECT_FALSE(w.exists(tile7));
  EXPECT_FALSE(w.overlapPoint({3, 0}).has_value());
  // The run body is not part of bodyCount: no tile is left, yet one body is still stepped.
  EXPECT_EQ(w.steppedBodyCount(), 1);
}

TEST(PhysicsPlatforms, KinematicPlatformCarriesARestingBody) {
  for (bool byMove : {false, true}) {
    SCOPED_TRACE(byMove ? "movePosition" : "velocity");
    PhysicsWorld w({0, -20}, LayerMatrix{});
    ColliderId platform = makeBox(w, BodyType::Kinematic, {0, 0}, {3, 0.5f});
    BodyId lift = w.bodyOf(platform);
    ColliderId rider = makeBox(w, BodyType::Dynamic, {0, 0.76f}, {1, 1});
    for (int i = 0; i < 30; ++i) w.step(kStep);  // settle, maybe asleep
    if (!byMove) w.setVelocity(lift, {2, 0});
    // A set velocity lasts, but movePosition needs a new target before each step: 0.04 per step of
    // 0.02 s is the same 2 units a second.
    auto advance = [&](int steps) {
      for (int i = 0; i < steps; ++i) {
        if (byMove) w.movePosition(lift, w.position(lift) + Vec2(0.04f, 0));
        w.step(kStep);
      }
    };
    advance(50);  // friction needs a quarter second to bring the rider up to speed
    const Vec2 riderMid = w.position(w.bodyOf(rider));
    advance(50);
    EXPECT_NEAR(w.position(lift).x, 4.0f, 1e-3f);
    // Only the second 50 steps are measured, 50 x 0.04 = 2, since the rider lags behind the lift
    // at first.
    EXPECT_NEAR(w.position(w.bodyOf(rider)).x - riderMid.x, 2.0f, 0.01f);
    EXPECT_EQ(eventBetween(w, rider, platform)->phase, ContactPhase::Persist);
    if (byMove) {
      EXPECT_EQ(w.velocity(lift), Vec2(0, 0)) << "movePosition leaves the velocity alone";
    }
  }
}

}  // namespace
}  // namespace tw
