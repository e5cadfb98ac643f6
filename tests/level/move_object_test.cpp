// The straight-line mover and the out-and-back bump, stepped by hand.

#include "level/move_object.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

TEST(MoveObject, TimeModeCapsProgressAtExactlyOne) {
  // On a 1 s leg, calls of 0.3 s bring progress to 0.3, 0.6 and 0.9. The fourth would make 1.2, so
  // it is cut to 1, and the fifth leaves it there.
  MoveObject leg = MoveObject::CreateMoveObject2({0.0f, 0.0f}, {10.0f, 0.0f}, 1.0f);
  const float expected[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
  for (float progress : expected) {
    leg.NextPosition(0.3f);
    EXPECT_FLOAT_EQ(leg.curLerpTime, progress);
  }
  // Compared without tolerance: a finished leg sits on the end point itself.
  EXPECT_EQ(leg.curPos, tw::Vec2(10.0f, 0.0f));
  EXPECT_TRUE(leg.ReachedEnd());
}

TEST(MoveObject, LegsEndOnTheirEndPoint) {
  struct Case {
    const char* name;
    MoveObject leg;
    int steps;  // of 0.02 s that cover the leg
  } cases[] = {
      {"speed: 0.5 at 5 takes 0.1 s", MoveObject::CreateMoveObject3({1.0f, 2.0f}, {0.0f, 0.5f}, 5.0f), 5},
      {"time wins over speed", MoveObject({0.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}, 0.2f, 1000.0f), 10},
      {"offset in time", MoveObject::CreateMoveObject1({0.0f, 0.0f}, {0.0f, -3.0f}, 0.1f), 5},
      {"zero-length leg in speed mode", MoveObject::CreateMoveObject4({2.0f, 2.0f}, {2.0f, 2.0f}, 3.0f), 1},
  };
  for (Case& c : cases) {
    // Every step but the last must leave the leg unfinished, which pins the count from both sides.
    // With one step this loop is empty, so the zero-length leg, which counts as ended from the
    // start, is checked only after its step.
    for (int i = 0; i < c.steps - 1; ++i) {
      c.leg.NextPosition(0.02f);
      EXPECT_FALSE(c.leg.ReachedEnd()) << c.name << " after step " << i + 1;
    }
    c.leg.NextPosition(0.02f);
    EXPECT_TRUE(c.leg.ReachedEnd()) << c.name;
    EXPECT_EQ(c.leg.curPos, c.leg.endPos) << c.name;
  }
}

TEST(MoveObject, ReachedEndBeforeAnyStepOnlyWhenStartIsEnd) {
  EXPECT_FALSE(MoveObject::CreateMoveObject3({0.0f, 0.0f}, {0.0f, 0.5f}, 5.0f).ReachedEnd());
  EXPECT_TRUE(MoveObject::CreateMoveObject3({0.0f, 0.0f}, {0.0f, 0.0f}, 5.0f).ReachedEnd());
}

TEST(MoveObject, NeitherTimeNorSpeedIsAnErrorAndDoesNotMove) {
  MoveObject leg = MoveObject::CreateMoveObject3({1.0f, 1.0f}, {0.0f, 2.0f}, 0.0f);
  try {
    leg.NextPosition(0.02f);
    FAIL() << "no error";
  } catch (const MoveObjectError& e) {
    EXPECT_STREQ(e.what(), "moveTime i moveSpeed są równe 0.");
  }
  // The error must come before any state changes, so position and progress still hold their
  // starting values.
  EXPECT_EQ(leg.curPos, tw::Vec2(1.0f, 1.0f));
  EXPECT_EQ(leg.curLerpTime, 0.0f);
}

TEST(BlockBump, GoesOutAndBackAndIgnoresRequestsMeanwhile) {
  BlockBump bump;
  tw::Vec2 at{3.0f, 4.0f};
  bump.start(at, {0.0f, 0.5f}, 5.0f);
  // Had this replaced the first request, highest would stay at 4; had it been queued, 10 more
  // steps would follow.
  bump.start(at, {0.25f, 0.0f}, 2.5f);  // a leg runs: not queued
  float highest = 0.0f;
  int steps = 0;
  while (bump.step(0.02f, at)) {
    highest = std::max(highest, at.y);
    ++steps;
  }
  EXPECT_EQ(steps, 10) << "0.1 s up, 0.1 s down";
  EXPECT_FLOAT_EQ(highest, 4.5f);
  EXPECT_EQ(at, tw::Vec2(3.0f, 4.0f));
  EXPECT_FALSE(bump.running());
}

TEST(BlockBump, ReturnLegUsesTheSpeedSetDuringTheOutwardLeg) {
  BlockBump bump;
  tw::Vec2 at;
  bump.start(at, {0.0f, 0.5f}, 5.0f);
  // 0.5 at 5 takes 5 steps and 0.5 at 2.5 takes 10, so the speed is read when the return leg
  // begins.
  bump.MOVE_SPEED = 2.5f;  // as a hit during the outward leg does
  int steps = 0;
  while (bump.step(0.02f, at)) ++steps;
  EXPECT_EQ(steps, 5 + 10);
}

}  // namespace
}  // namespace game::test
