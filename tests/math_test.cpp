/*
 * Checks that Vec2 equality forgives a tiny float error but not an offset of 0.0001.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace tw {

TEST(Vec2Equality, UsesSquaredDistanceBelowTolerance) {
  EXPECT_TRUE(Vec2(0, 1) == Vec2(0, 1.000001f));
  EXPECT_FALSE(Vec2(0, 1) == Vec2(0.0001f, 1));
  EXPECT_FALSE(Vec2(0, 1) == Vec2(0.7071f, 0.7071f));
}

}  // namespace tw
