/*
 * Drops and pushes boxes and circles in small worlds and checks the contact events PhysicsWorld
 * reports. Each test builds its own world, changes it, calls step and then looks a pair up with
 * eventBetween, because a change to a collider shows in the events of the following step. A pair
 * goes from Begin through Persist to End, and it also ends when a collider is removed, disabled or
 * moved to a layer that does not collide. normalFor gives the normal as seen by the collider asked
 * about.
 */
#include <gtest/gtest.h>

#include "physics_test_util.h"

namespace tw {
namespace {

using namespace physics_test;

// Follows one pair through its whole life. The normal points towards the collider asked about: up
// for the box, down for the ground.
TEST(PhysicsContacts, LandingBoxGetsBeginPersistEveryStepThenEnd) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderId ground = makeBox(w, BodyType::Static, {0, 0}, {20, 1});
  ColliderId box = makeBox(w, BodyType::Dynamic, {0, 3}, {1, 1});

  ASSERT_TRUE(stepUntilBegin(w, box, ground));
  ContactEvent begin = *eventBetween(w, box, ground);
  EXPECT_FALSE(begin.isTrigger);
  EXPECT_EQ(normalFor(begin, box), Vec2(0, 1));
  EXPECT_EQ(normalFor(begin, ground), Vec2(0, -1));

  // Persist on every step, also once the box has fallen asleep and the engine stops updating it.
  for (int i = 0; i < 100; ++i) {
    w.step(kStep);
    auto e = eventBetween(w, box, ground);
    ASSERT_TRUE(e) << "step " << i;
    ASSERT_EQ(e->phase, ContactPhase::Persist) << "step " << i;
    ASSERT_EQ(normalFor(*e, box), Vec2(0, 1));
  }
  EXPECT_FALSE(w.isAwake(w.bodyOf(box)));

  // Setting a velocity wakes the box. Contacts are found before the body moves, so the first steps
  // may still say Persist; the loop allows ten of these before giving up.
  w.setVelocity(w.bodyOf(box), {0, 10});
  int steps = 0;
  std::optional<ContactEvent> e;
  do {
    w.step(kStep);
    e = eventBetween(w, box, ground);
  } while (e && e->phase == ContactPhase::Persist && ++steps < 10);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->phase, ContactPhase::End);
  EXPECT_EQ(e->normalForA, Vec2(0, 0));
  w.step(kStep);
  EXPECT_FALSE(eventBetween(w, box, ground));
}

// The trigger stops nothing, so the box falls right through: it is out of the sensor after about
// 0.63 s, and 200 steps of 0.02 s are four seconds.
TEST(PhysicsContacts, TriggerReportsEnterStayExitWithoutNormal) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderDesc sensor;
  sensor.size = {4, 1};
  sensor.trigger = true;
  ColliderId trigger = w.addBox(makeBody(w, BodyType::Static, {0, 0}), sensor);
  ColliderId box = makeBox(w, BodyType::Dynamic, {0, 3}, {1, 1});

  std::vector<ContactPhase> phases;
  for (int i = 0; i < 200; ++i) {
    w.step(kStep);
    if (auto e = eventBetween(w, box, trigger)) {
      EXPECT_TRUE(e->isTrigger);
      EXPECT_EQ(e->normalForA, Vec2(0, 0));
      phases.push_back(e->phase);
    }
  }
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases.front(), ContactPhase::Begin);
  EXPECT_EQ(phases.back(), ContactPhase::End);
  for (size_t i = 1; i + 1 < phases.size(); ++i) EXPECT_EQ(phases[i], ContactPhase::Persist);
}

// One approach to the 20 x 1 ground; with no gravity, start and velocity alone decide where the
// shape hits.
struct NormalCase {
  const char* name;
  bool circle;
  Vec2 start;
  Vec2 velocity;
  Vec2 expected;  ///< normal on the moving body; (0,0) = must match no axis
};

// A corner hit must give a slanted normal. The ground ends at x = 10, so the circle at 10.3 with
// radius 0.5 touches the corner when its centre is 0.3 beside and 0.4 above it, which makes the
// normal about (0.6, 0.8).
TEST(PhysicsContacts, NormalsAreExactOnFacesAndSlantedOnCorners) {
  const NormalCase cases[] = {
      {"box on top face", false, {0, 2}, {0, -5}, {0, 1}},
      {"box on left side", false, {-13, 0}, {5, 0}, {-1, 0}},
      {"box on right side", false, {13, 0.2f}, {-5, 0}, {1, 0}},
      {"box on bottom face", false, {1, -2}, {0, 5}, {0, -1}},
      {"circle on top face", true, {2, 2}, {0, -5}, {0, 1}},
      {"circle on left side", true, {-13, 0}, {5, 0}, {-1, 0}},
      {"circle on top-right corner", true, {10.3f, 2}, {0, -5}, {0, 0}},
      {"circle on bottom-left corner", true, {-10.3f, -2}, {0, 5}, {0, 0}},
  };
  for (const NormalCase& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w({0, 0}, LayerMatrix{});
    ColliderId ground = makeBox(w, BodyType::Static, {0, 0}, {20, 1});
    ColliderId mover = c.circle ? makeCircle(w, BodyType::Dynamic, c.start, 0.5f)
                                : makeBox(w, BodyType::Dynamic, c.start, {1, 1});
    w.setVelocity(w.bodyOf(mover), c.velocity);
    ASSERT_TRUE(stepUntilBegin(w, mover, ground));
    ContactEvent e = *eventBetween(w, mover, ground);
    const Vec2 mine = normalFor(e, mover);
    EXPECT_EQ(normalFor(e, ground), -mine);
    if (c.expected == Vec2(0, 0)) {
      EXPECT_FALSE(isAxis(mine)) << mine.x << "," << mine.y;
    } else {
      EXPECT_EQ(mine, c.expected) << mine.x << "," << mine.y;
    }
  }
}

TEST(PhysicsContacts, RemovedColliderAndBodyEndAtNextStepWithTheirTags) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderId ground = makeBox(w, BodyType::Static, {0, 0}, {20, 1}, 0, 7);
  ColliderId left = makeBox(w, BodyType::Dynamic, {-3, 2}, {1, 1}, 0, 11);
  ColliderId right = makeBox(w, BodyType::Dynamic, {3, 2}, {1, 1}, 0, 12);
  for (int i = 0; i < 100; ++i) w.step(kStep);  // both asleep on the ground
  ASSERT_EQ(eventBetween(w, left, ground)->phase, ContactPhase::Persist);

  // Both colliders of the right pair disappear before one step, yet its End must still carry the
  // tags of both.
  w.destroyBody(w.bodyOf(right));
  w.removeCollider(ground);
  EXPECT_FALSE(w.exists(ground));
  w.step(kStep);
  auto leftEnd = eventBetween(w, left, ground);
  auto rightEnd = eventBetween(w, right, ground);
  ASSERT_TRUE(leftEnd && rightEnd);
  EXPECT_EQ(leftEnd->phase, ContactPhase::End);
  EXPECT_EQ(rightEnd->phase, ContactPhase::End);
  EXPECT_EQ(rightEnd->a == ground ? rightEnd->userA : rightEnd->userB, 7u);
  EXPECT_EQ(rightEnd->a == right ? rightEnd->userA : rightEnd->userB, 12u);
  w.step(kStep);
  EXPECT_TRUE(w.events().empty());
  EXPECT_LT(w.position(w.bodyOf(left)).y, 1.0f);  // woken and falling
}

TEST(PhysicsContacts, LayerChangeTakesEffectFromNextStep) {
  LayerMatrix layers;
  layers.set(0, 9, false);
  PhysicsWorld w({0, -20}, layers);
  ColliderId ground = makeBox(w, BodyType::Static, {0, 0}, {20, 1}, 0);
  ColliderId box = makeBox(w, BodyType::Dynamic, {0, 1.1f}, {1, 1}, 0);
  for (int i = 0; i < 100; ++i) w.step(kStep);  // asleep on the ground
  ASSERT_TRUE(eventBetween(w, box, ground));

  w.setLayer(box, 9);
  w.step(kStep);
  ASSERT_TRUE(eventBetween(w, box, ground));
  EXPECT_EQ(eventBetween(w, box, ground)->phase, ContactPhase::End);
  // With the step before, 21 steps of falling cover about 1.8 units, from y = 1 to about -0.8, so
  // the top of the box is still inside the ground when the pair is allowed again.
  for (int i = 0; i < 20; ++i) w.step(kStep);
  EXPECT_LT(w.position(w.bodyOf(box)).y, 0.0f) << "fell through the ground";

  // Allowing the pair again in the matrix finds the pair although it already overlaps.
  layers.set(0, 9, true);
  w.setLayerMatrix(layers);
  w.step(kStep);
  ASSERT_TRUE(eventBetween(w, box, ground));
  EXPECT_EQ(eventBetween(w, box, ground)->phase, ContactPhase::Begin);
}

TEST(PhysicsContacts, DisabledColliderEndsAndReEnabledBegins) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderId ground = makeBox(w, BodyType::Static, {0, 0}, {20, 1});
  ColliderDesc sensor;
  sensor.trigger = true;
  sensor.size = {2, 2};
  ColliderId zone = w.addBox(makeBody(w, BodyType::Static, {0, 1}), sensor);
  ColliderId box = makeBox(w, BodyType::Dynamic, {0, 1.1f}, {1, 1});
  for (int i = 0; i < 100; ++i) w.step(kStep);
  ASSERT_TRUE(eventBetween(w, box, zone));

  w.setEnabled(zone, false);
  // The point is at about the top edge of the box, so the box may answer; what counts is that the
  // disabled zone no longer does, even before a step.
  EXPECT_FALSE(w.overlapPoint({0, 1.5f}, kAllLayers).has_value() &&
               *w.overlapPoint({0, 1.5f}, kAllLayers) == zone);
  w.step(kStep);
  EXPECT_EQ(eventBetween(w, box, zone)->phase, ContactPhase::End);
  EXPECT_EQ(eventBetween(w, box, ground)->phase, ContactPhase::Persist);
  // The box has stayed at rest, so Begin comes from enabling alone.
  w.setEnabled(zone, true);
  w.step(kStep);
  EXPECT_EQ(eventBetween(w, box, zone)->phase, ContactPhase::Begin);
}

TEST(PhysicsContacts, EventsComeInPairOrderWithEndsLast) {
  PhysicsWorld w({0, -20}, LayerMatrix{});
  ColliderId ground = makeBox(w, BodyType::Static, {0, 0}, {20, 1});
  std::vector<ColliderId> boxes;
  for (int i = 0; i < 5; ++i)
    boxes.push_back(makeBox(w, BodyType::Dynamic, {-4.0f + static_cast<float>(2 * i), 1.1f}, {1, 1}));
  for (int i = 0; i < 10; ++i) w.step(kStep);
  w.removeCollider(boxes[1]);
  w.step(kStep);
  const auto& ev = w.events();
  // Four resting boxes and the removed one make five events. The End comes last although boxes[1]
  // was created before three of the others; the rest go by rising slot index.
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev.back().phase, ContactPhase::End);
  EXPECT_EQ(ev.back().b, boxes[1]);
  for (size_t i = 0; i + 1 < ev.size(); ++i) {
    EXPECT_EQ(ev[i].a, ground);
    EXPECT_EQ(ev[i].phase, ContactPhase::Persist);
    if (i > 0) {
      EXPECT_LT(ev[i - 1].b.index, ev[i].b.index);
    }
  }
}

}  // namespace
}  // namespace tw
