// The enemy contract on a plain `Enemy` standing on a fixture ground.

#include "enemies/enemy.h"

#include <gtest/gtest.h>

#include "game_support/game_runtime.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "platform/present/rendering.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;

// Keeps raw pointers to the enemy and its body, which are valid only while the runtime keeps that
// object; tests that use them after ticking rely on the enemy not being removed.
class EnemyContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("enemy_contract");
    for (int i = 0; i < 20; ++i) rt->tick(kFrame);  // settle on the ground
    enemy = rt->findFirst<Enemy>();
    // A fatal failure here leaves SetUp before the next line dereferences the pointer, and the
    // test body is then skipped.
    ASSERT_NE(enemy, nullptr);
    body = enemy->getComponent<tw::RigidBody2D>();
  }
  // Goes through the runtime by operation name instead of calling the method directly, so the
  // name's registration is tested along with the effect.
  void call(const char* operation) { rt->callOperation(*enemy, operation); }
  float height() const { return enemy->gameObject().position().y; }

  std::unique_ptr<tw::Runtime> rt;
  Enemy* enemy = nullptr;
  tw::RigidBody2D* body = nullptr;
};

TEST_F(EnemyContractTest, PlainEnemyIgnoresEveryReaction) {
  const tw::Vec3 before = enemy->gameObject().position();
  for (const char* reaction :
       {"StompedByPlayer", "TouchedByRollingHelmet", "TouchedByStarman", "HitBelowByBlock"})
    call(reaction);
  // Gives a reaction that only sets a speed or a timer ten frames in which to show as movement.
  for (int i = 0; i < 10; ++i) rt->tick(kFrame);
  EXPECT_EQ(enemy->gameObject().position(), before);
  EXPECT_EQ(enemy->gameObject().layer(), rt->settings().layer("Enemy"));
  EXPECT_FALSE(enemy->isBeingStomped);
  EXPECT_FALSE(enemy->isGrowing);
}

TEST_F(EnemyContractTest, FlipAndDieHopsOutThroughTheGroundAndRepeats) {
  body->setVelocity({1.5f, 0.0f});
  call("FlipAndDie");
  EXPECT_EQ(enemy->gameObject().layer(), rt->settings().layer("Falling to Kill Plane"));
  EXPECT_EQ(enemy->getComponent<tw::SpriteRenderer>()->sortingLayerName, "Foreground Effect");
  EXPECT_TRUE(enemy->getComponent<tw::Animator>()->triggerSet("flipping"));
  // The hop adds 3 to the vertical speed and keeps the horizontal one: (1.5, 0) becomes (1.5, 3),
  // then (1.5, 6) on the second call. No tick runs in between, so gravity does not enter the sums.
  EXPECT_EQ(body->velocity(), tw::Vec2(1.5f, 3.0f));
  call("FlipAndDie");  // not guarded: another hop
  EXPECT_EQ(body->velocity(), tw::Vec2(1.5f, 6.0f));

  const float start = height();
  for (int i = 0; i < 150; ++i) rt->tick(kFrame);
  EXPECT_LT(height(), start - 5.0f) << "falls through the ground it stood on";
  EXPECT_TRUE(enemy->alive()) << "only the kill plane removes it";
}

TEST_F(EnemyContractTest, StopInteractionFreezesAndSwitchesOffOnlyOwnColliders) {
  tw::GameObject& self = enemy->gameObject();
  // The head is a child object with a collider of its own, which the loop over the enemy's own
  // colliders does not cover.
  auto* head = self.findChild("Head")->getComponent<tw::Collider>();
  call("StopInteraction");
  for (tw::Collider* c : self.getComponents<tw::Collider>()) EXPECT_FALSE(c->enabled());
  EXPECT_TRUE(head->enabled());
  EXPECT_TRUE(body->freezePositionX && body->freezePositionY && body->freezeRotation);
  const float frozenAt = height();
  for (int i = 0; i < 20; ++i) rt->tick(kFrame);
  EXPECT_FLOAT_EQ(height(), frozenAt) << "no collider under it, yet it stays put";

  call("ResumeInteraction");
  for (tw::Collider* c : self.getComponents<tw::Collider>()) EXPECT_TRUE(c->enabled());
  EXPECT_FALSE(body->freezePositionX || body->freezePositionY);
  // Resuming gives back the two position axes only; rotation remains frozen.
  EXPECT_TRUE(body->freezeRotation);
}

}  // namespace
}  // namespace game::test
