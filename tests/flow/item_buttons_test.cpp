// The in-level item buttons on the fixture level, pressed from the keyboard as a desktop player would:
// invincibility and its countdown on the player, the shield, the videos offered instead, the counts
// and empty-stock markers, and the bullets with their flight and life.

#include "game_support/level_fixture.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"
#include "player/bullet.h"

namespace game::test {
namespace {

constexpr tw::Color kGold = tw::Color::fromBytes(255, 187, 10, 255);
constexpr tw::Color kWhite = tw::Color::fromBytes(255, 255, 255, 255);

class ItemButtonsTest : public LevelTest {
 protected:
  /// Presses and releases a key in two frames, as a tap of it.
  void tap(const char* action) {
    rt->input().engine.press(action);
    rt->tick(kFrame);
    rt->input().engine.release(action);
    rt->tick(kFrame);
  }
  tw::GameObject& neko() const { return *rt->find("Neko"); }
  tw::Color tint() const { return neko().getComponent<tw::SpriteRenderer>()->color; }
  std::string countdown() const { return neko().child(4)->getComponent<tw::WorldText>()->text; }
  std::string uiText(const char* path) const { return rt->findByPath(path)->getComponent<tw::Text>()->text; }
  /// Game seconds of invincibility so far.
  float elapsed() const { return wm().jinshentime; }
};

TEST_F(ItemButtonsTest, InvincibilityLastsThirtySecondsCountsDownAndBlinksAtTheEnd) {
  load();
  inv().jinshennum = 2;
  tap("Invincible");
  EXPECT_EQ(inv().jinshennum, 1);
  EXPECT_TRUE(inv().jinshenstate);
  EXPECT_EQ(tint(), kGold);
  EXPECT_TRUE(neko().child(4)->activeSelf());
  EXPECT_TRUE(neko().child(5)->activeSelf());
  EXPECT_EQ(countdown(), "30");
  const float turned = neko().child(5)->localRotation();
  EXPECT_GT(turned, 0.0f);

  // A second press while it runs offers a spare one for a video, and uses nothing.
  tap("Invincible");
  EXPECT_EQ(inv().jinshennum, 1);
  EXPECT_EQ(bridge().viewstate, 8);
  EXPECT_EQ(hostCalls("showVideoInGame"), 1u);

  runUntil([&] { return elapsed() > 27.1f; });
  EXPECT_EQ(tint(), kWhite);
  EXPECT_EQ(countdown(), "3");
  runUntil([&] { return elapsed() > 27.6f; });
  EXPECT_EQ(tint(), kGold);
  runUntil([&] { return elapsed() > 28.1f; });
  EXPECT_EQ(tint(), kWhite);
  runUntil([&] { return elapsed() > 29.1f; });
  EXPECT_EQ(countdown(), "1");

  const double endedAfter = runUntil([&] { return !inv().jinshenstate; });
  EXPECT_LT(endedAfter, 1.0);
  EXPECT_EQ(tint(), kWhite);
  EXPECT_FALSE(neko().child(4)->activeSelf());
  EXPECT_FALSE(neko().child(5)->activeSelf());
  EXPECT_EQ(elapsed(), 0.0f);
}

TEST_F(ItemButtonsTest, APauseDuringInvincibilityExtendsItByThePause) {
  load();
  tap("Invincible");
  ASSERT_TRUE(inv().jinshenstate);
  run(5.0);
  wm().PauseWorld();
  run(10.0);
  wm().ReplayWorld();
  const double endedAfter = runUntil([&] { return !inv().jinshenstate; }, 40.0);
  // 25 s of game time left after the pause; the pause's own fade of a quarter clip each way is
  // the only slack.
  EXPECT_NEAR(endedAfter, 25.0, kPauseClip / 2 + kFrame * 3);
}

TEST_F(ItemButtonsTest, EachButtonUsesAnItemOrOffersTheVideoOfItsCode) {
  struct Case {
    const char* action;
    int32_t invincibilityHeld, shieldHeld;
    bool shieldOn;
    int32_t code;  // 0: an item is used, no video
    int32_t invincibilityAfter, shieldAfter;
  };
  for (const Case& c : {Case{"Invincible", 0, 1, false, 3, 0, 1}, Case{"Shield", 1, 0, false, 4, 1, 0},
                        Case{"Shield", 1, 2, true, 9, 1, 2}, Case{"Shield", 1, 2, false, 0, 1, 1}}) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.code));
    load();
    inv().jinshennum = c.invincibilityHeld;
    inv().dunnum = c.shieldHeld;
    inv().dunstate = c.shieldOn;
    bridge().viewstate = 0;
    const size_t videos = hostCalls("showVideoInGame");
    tap(c.action);
    EXPECT_EQ(bridge().viewstate, c.code);
    EXPECT_EQ(hostCalls("showVideoInGame"), videos + (c.code != 0 ? 1u : 0u));
    EXPECT_EQ(inv().jinshennum, c.invincibilityAfter);
    EXPECT_EQ(inv().dunnum, c.shieldAfter);
    if (c.code == 0) {
      EXPECT_TRUE(inv().dunstate);
    }
    EXPECT_FALSE(inv().jinshenstate);
  }
  EXPECT_TRUE(logged(*rt, "看广告"));  // the shield's offer with none held
}

TEST_F(ItemButtonsTest, AWonVideoStartsInvincibilityThroughTheUseItemPanel) {
  load();
  inv().jinshennum = 0;
  tap("Invincible");
  ASSERT_EQ(bridge().viewstate, 3);
  bridge().viewsuccess();
  rt->tick(kFrame);
  ASSERT_TRUE(rt->findByPath("Canvas/usepoup(Clone)"));
  wm().jinshenviewsuccess();  // what the panel's use button calls
  EXPECT_TRUE(inv().jinshenstate);
  EXPECT_EQ(inv().jinshennum, 0);
  EXPECT_TRUE(logged(*rt, "看广告"));
}

TEST_F(ItemButtonsTest, CountsAndEmptyStockMarkersFollowTheInventoryFrameByFrame) {
  load();
  inv().jinshennum = 3;
  inv().dunnum = 0;
  rt->tick(kFrame);
  EXPECT_EQ(uiText("Canvas/jinshenBtn/jinshennum"), "3");
  EXPECT_EQ(uiText("Canvas/dunBtn/dunnum"), "0");
  EXPECT_FALSE(shown("Canvas/jinshenBtn/Empty"));
  EXPECT_TRUE(shown("Canvas/dunBtn/Empty"));
  inv().jinshennum = 0;
  inv().dunnum = 1;
  rt->tick(kFrame);
  EXPECT_TRUE(shown("Canvas/jinshenBtn/Empty"));
  EXPECT_FALSE(shown("Canvas/dunBtn/Empty"));
  EXPECT_EQ(uiText("Canvas/dunBtn/dunnum"), "1");
}

TEST_F(ItemButtonsTest, TenPressesFireTenBulletsThatFlyTheWayThePlayerFacesAndVanishAfterTwoSeconds) {
  load();
  for (int i = 0; i < 10; ++i) tap("Fire");
  EXPECT_EQ(rt->findAll<zidan>().size(), 10u);
  EXPECT_EQ(rt->findByPath("World Starter")->childCount(), 10u);  // they leave the player behind

  // Facing left and walking right: the new bullet flies left, ahead of the others' 2 s.
  run(2.0);
  EXPECT_TRUE(rt->findAll<zidan>().empty());
  neko().setLocalScale({-1.0f, 1.0f, 1.0f});
  rt->input().engine.press("Fire");
  rt->tick(kFrame);
  player().AutomaticWalk(5.0f);  // turns right from the next physics step, after the bullet started
  rt->input().engine.release("Fire");
  rt->tick(kFrame);
  tw::GameObject& bullet = rt->findAll<zidan>().at(0)->gameObject();
  const float firedAt = bullet.position().x;
  const float playerAt = neko().position().x;
  run(0.5);
  EXPECT_LT(bullet.position().x, firedAt - 3.0f);
  EXPECT_GT(neko().position().x, playerAt + 1.0f);
  run(1.5);
  EXPECT_TRUE(rt->findAll<zidan>().empty());
}

}  // namespace
}  // namespace game::test
