// A plain walking enemy against the real player on the fixture level: landing on it bounces the
// player and leaves it walking (a plain Enemy has no stomp reaction); walking into the player kills.

#include <gtest/gtest.h>

#include "enemies/enemy.h"
#include "enemies/object_movement.h"
#include "game_support/level_fixture.h"
#include "platform/physics/physics2d.h"

namespace game::test {
namespace {

class WalkerContactTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    load();
    run(0.3);  // the player settles on the ground
  }
  /// A walker standing on the ground at x, built as scene data would build it.
  ObjectMovement& walkerAt(float x) {
    tw::GameObject& o = rt->createObject("Walker");
    o.setTag("Enemy");
    o.setLayer(rt->settings().layer("Enemy"));
    o.setPosition({x, 1.5f, 0.0f});
    o.addComponent<tw::RigidBody2D>();
    auto* box = o.addComponent<tw::BoxCollider2D>();
    box->setSize({0.9f, 0.9f});
    box->setOffset({0.0f, 0.45f});
    o.addComponent<Enemy>();
    return *o.addComponent<ObjectMovement>();
  }
  tw::GameObject& neko() const { return player().gameObject(); }
};

TEST_F(WalkerContactTest, LandingOnAPlainWalkerBouncesOffItAndItWalksOn) {
  ObjectMovement& walker = walkerAt(4.0f);
  walker.canMoveAutomatic = false;  // stands until the stomp
  run(0.2);
  neko().setPosition({4.0f, 4.5f, 0.0f});
  float fastestRise = 0.0f;
  for (int i = 0; i < 40 && !wm().respawning(); ++i) {
    rt->tick(kFrame);
    fastestRise = std::max(fastestRise, player().m_Rigidbody2D->velocity().y);
  }
  EXPECT_FALSE(wm().respawning());
  EXPECT_GE(fastestRise, player().stompBounceVelocity.y - 1.0f) << "the stomp bounce";
  ASSERT_TRUE(walker.alive());
  EXPECT_EQ(walker.gameObject().layer(), rt->settings().layer("Enemy")) << "unhurt";
  walker.canMove = true;
  run(0.5);
  EXPECT_LT(walker.gameObject().position().x, 3.5f) << "carries on walking";
}

TEST_F(WalkerContactTest, AWalkerWalkingIntoThePlayerKillsIt) {
  const float start = neko().position().x;
  ObjectMovement& walker = walkerAt(start + 4.0f);  // within 14: wakes and walks left into the player
  const double took = runUntil([&] { return wm().respawning(); }, 3.0);
  EXPECT_GT(took, 0.0) << "side contact: hurt";
  EXPECT_TRUE(walker.canMove);
}

}  // namespace
}  // namespace game::test
