// The inventory's saved counts and the life stock's regeneration on an injected local clock.

#include <gtest/gtest.h>

#include "freeplay/gamemanager.h"
#include "freeplay/hpdjs.h"
#include "game_support/game_runtime.h"
#include "platform/input/input_event.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

// 2026-03-01 12:00:00 on the local clock.
constexpr int32_t kNow = 1772366400;

// The clock is set but no scene is loaded yet, so a test can write its saved state first;
// openScreen() then runs the start code that reads it and pays for the time away. Use inv() and
// the text helpers only after openScreen().
class LifeStockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->wallClock().setStart(kNow);
  }
  /// Opens the stock screen as the game would after the given saved state.
  void openScreen() { rt->loadSceneNow("Main Menu"); }
  tw::Preferences& prefs() { return rt->preferences(); }
  gamemanager& inv() { return *gamemanager::_instance; }
  std::string countdown() { return rt->findByPath("Canvas/daojishi")->getComponent<tw::Text>()->text; }
  std::string stockText() { return rt->findByPath("Canvas/hpnum")->getComponent<tw::Text>()->text; }

  std::unique_ptr<tw::Runtime> rt;
};

TEST_F(LifeStockTest, FirstStartWritesTheDefaultsAndANewReference) {
  openScreen();
  // The fallback of -1 tells a missing key from a saved 0, which matters for the two item counts.
  EXPECT_EQ(prefs().getInt("hp", -1), 20);
  EXPECT_EQ(prefs().getInt("jinshennum", -1), 0);
  EXPECT_EQ(prefs().getInt("dunnum", -1), 0);
  EXPECT_EQ(prefs().getInt("starttime", -1), kNow);
  EXPECT_TRUE(logged(*rt, "开始时间戳=========" + std::to_string(kNow)));
  rt->tick(0.02);
  EXPECT_EQ(stockText(), "20");
}

TEST_F(LifeStockTest, ChangesAnywhereAreSavedWithinTheFrame) {
  prefs().setInt("hp", 7);
  prefs().setInt("dunnum", 2);
  openScreen();
  EXPECT_EQ(inv().hp, 7);
  EXPECT_EQ(inv().dunnum, 2);
  inv().jinshennum = 3;
  inv().dunnum = 1;
  rt->tick(0.02);
  EXPECT_EQ(prefs().getInt("jinshennum"), 3);
  EXPECT_EQ(prefs().getInt("dunnum"), 1);
  EXPECT_TRUE(logged(*rt, "保存金身道具"));
  EXPECT_TRUE(logged(*rt, "保存盾道具"));
  // hp was not touched, so its save line must be absent: a count is written only when it differs
  // from the store.
  EXPECT_FALSE(logged(*rt, "保存生命"));

  // The store changed behind counts that stood still: the next frame puts them back.
  rt->tick(0.02);
  // The counts themselves do not change here, so the frame has to compare them with the store and
  // not just with their values a frame ago.
  prefs().deleteKey("jinshennum");
  prefs().setInt("dunnum", 9);
  rt->tick(0.02);
  EXPECT_EQ(prefs().getInt("jinshennum", -1), 3);
  EXPECT_EQ(prefs().getInt("dunnum"), 1);
}

TEST_F(LifeStockTest, TwentyFiveMinutesClosedWithFifteenGiveTwoAndKeepFiveMinutes) {
  prefs().setInt("hp", 15);
  // 1500 seconds hold two whole intervals of 600, so 15 becomes 17; the 300 left over stay on the
  // clock by moving the reference to 300 seconds before now.
  prefs().setInt("starttime", kNow - 25 * 60);
  openScreen();
  EXPECT_EQ(inv().hp, 17);
  EXPECT_EQ(prefs().getInt("starttime"), kNow - 5 * 60);
  EXPECT_TRUE(logged(*rt, "离线时间======1500"));
  EXPECT_TRUE(logged(*rt, "得生命"));
  EXPECT_TRUE(logged(*rt, "额外时间"));
  rt->tick(0.5);
  EXPECT_EQ(prefs().getInt("hp"), 17);
  EXPECT_TRUE(logged(*rt, "保存生命"));
  EXPECT_EQ(countdown(), "05:00");
  EXPECT_EQ(stockText(), "17");
}

TEST_F(LifeStockTest, ALongAbsenceFillsTheStockToTwentyOnly) {
  prefs().setInt("hp", 3);
  // A hundred intervals have passed but only 17 lives fit. The reference still moves past all
  // hundred, leaving 42 seconds, so the lives above the cap are not paid later.
  prefs().setInt("starttime", kNow - 100 * 600 - 42);
  openScreen();
  EXPECT_EQ(inv().hp, 20);
  EXPECT_EQ(prefs().getInt("starttime"), kNow - 42);
}

TEST_F(LifeStockTest, FiveHundredNinetyNineSecondsGiveNothingUntilTheFrameReachesSixHundred) {
  prefs().setInt("hp", 15);
  prefs().setInt("starttime", kNow - 599);
  openScreen();
  EXPECT_EQ(inv().hp, 15);
  EXPECT_FALSE(logged(*rt, "得生命"));
  rt->tick(0.5);
  EXPECT_EQ(inv().hp, 15);
  EXPECT_EQ(countdown(), "00:01");
  // The life and the new reference come in the same frame: kNow - 599 + 600 is kNow + 1. That
  // frame still shows 00:00, and the full ten minutes appear in the next.
  rt->tick(0.5);  // 600 seconds since the reference
  EXPECT_EQ(inv().hp, 16);
  EXPECT_EQ(prefs().getInt("starttime"), kNow + 1);
  EXPECT_EQ(countdown(), "00:00");
  rt->tick(0.5);
  EXPECT_EQ(countdown(), "10:00");  // half a second into the new interval
  EXPECT_EQ(stockText(), "16");
}

TEST_F(LifeStockTest, AFullStockLeavesTheOldReferenceAndPaysTheBacklogOneLifeAFrame) {
  prefs().setInt("hp", 20);
  // 5000 seconds are eight whole intervals, yet a stock that is already full leaves the reference
  // alone, unlike one that is filled on opening.
  prefs().setInt("starttime", kNow - 5000);
  openScreen();
  EXPECT_TRUE(logged(*rt, "得生命"));
  EXPECT_FALSE(logged(*rt, "额外时间"));
  rt->tick(0.02);
  EXPECT_EQ(inv().hp, 20);
  EXPECT_EQ(prefs().getInt("starttime"), kNow - 5000);
  EXPECT_EQ(countdown(), "");  // the countdown stands still at a full stock

  inv().hp = 18;  // two deaths later
  // Below twenty, the waiting intervals pay out at once: each frame adds one life and moves the
  // reference by 600, so two frames move it by 1200.
  rt->tick(0.02);
  EXPECT_EQ(inv().hp, 19);
  rt->tick(0.02);
  EXPECT_EQ(inv().hp, 20);
  EXPECT_EQ(prefs().getInt("starttime"), kNow - 5000 + 1200);
}

TEST_F(LifeStockTest, AnEmptyStockOpensTheLivesPanelUnderTheCanvas) {
  prefs().setInt("hp", 0);
  // Ten seconds earn no life, so the stock is still empty when the screen opens.
  prefs().setInt("starttime", kNow - 10);
  openScreen();
  EXPECT_TRUE(logged(*rt, "显示看视频得生命"));
  tw::GameObject* canvas = rt->find("Canvas");
  ASSERT_NE(canvas, nullptr);
  // The last child is the newest one and is drawn over its siblings, so the panel covers the rest
  // of the menu.
  const tw::GameObject* panel = canvas->child(canvas->childCount() - 1);
  EXPECT_EQ(panel->name().rfind("gethp", 0), 0u);
  EXPECT_EQ(panel->localScale(), tw::Vec3(1, 1, 1));
}

// The video button beside the stock in the shipped menu: watched to the end, five lives, and nothing
// else (its reward code is the lives', not the one that opens a world).
TEST(LivesVideoTest, TheMenusVideoBesideTheStockGivesFiveLivesAndOpensNoWorld) {
  auto rt = makeGameRuntime(TW_ASSETS_DIR);
  rt->wallClock().setStart(kNow);
  rt->preferences().setInt("hp", 12);
  rt->loadSceneNow("Main Menu");
  rt->tick(0.02);
  // Read after the menu has started, because the start may write this key itself; only a change
  // made by the video counts.
  const int32_t worlds = rt->preferences().getInt("WorldReached");
  ASSERT_TRUE(tw::UiSystem::clickByName(*rt, "Lives Video"));
  // The report is posted as an input event, so frames must run before its effect can be read; 12
  // lives and the reward make 17.
  rt->post(tw::InputEvent::host("viewsuccess"));
  rt->tick(0.02);
  rt->tick(0.02);
  EXPECT_EQ(gamemanager::_instance->hp, 17);
  EXPECT_EQ(rt->preferences().getInt("hp"), 17);
  EXPECT_EQ(rt->preferences().getInt("WorldReached"), worlds);
}

// The saved reference keeps 32 bits; past January 2038 it wraps and the stock still regenerates.
TEST_F(LifeStockTest, TheStockKeepsRegeneratingPast2038) {
  constexpr double k2038 = 2147483648.0;  // the first second a signed 32-bit count cannot hold
  struct Case {
    const char* what;
    double now;
    int32_t savedReference;
    int32_t livesAfterOpening;
    int32_t referenceAfterOpening;
  };
  // The clock is a double, but the saved reference wraps from INT32_MAX to INT32_MIN. In the first
  // case it stands 100 seconds before the wrap and now is 1100 after it: 1200 seconds, two lives,
  // nothing left over. The last case has 1300 seconds, so 100 remain.
  const Case cases[] = {
      {"interval started before the wrap, ends after it", k2038 + 1100.0, INT32_MAX - 99, 17,
       INT32_MIN + 1100},
      {"both after the wrap", k2038 + 5000.0, INT32_MIN + 3800, 17, INT32_MIN + 5000},
      {"a year after the wrap", k2038 + 31536000.0, static_cast<int32_t>(31536000 - 1300) + INT32_MIN, 17,
       static_cast<int32_t>(31536000 - 100) + INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new runtime for each case keeps one case's saved stock and reference out of the next.
    rt = makeGameRuntime();
    rt->wallClock().setStart(c.now);
    prefs().setInt("hp", 15);
    prefs().setInt("starttime", c.savedReference);
    openScreen();
    EXPECT_EQ(inv().hp, c.livesAfterOpening);
    EXPECT_EQ(prefs().getInt("hp"), c.livesAfterOpening);
    EXPECT_EQ(prefs().getInt("starttime"), c.referenceAfterOpening);
  }
}

TEST_F(LifeStockTest, AFirstStartAfter2038StoresTheWrappedSecondsAndCountsFromThem) {
  rt->wallClock().setStart(2147483648.0 + 10.0);
  // One life short of full, because the countdown does not run at twenty.
  prefs().setInt("hp", 19);
  openScreen();
  EXPECT_EQ(prefs().getInt("starttime"), INT32_MIN + 10);
  rt->tick(0.5);
  EXPECT_EQ(countdown(), "10:00");
}

TEST_F(LifeStockTest, AnyStoredReferenceGivesADefinedStock) {
  // Both ends of the 32-bit range, zero and -1 give extreme or negative time differences. Only the
  // bounds are checked: no life may be lost and the stock may not pass twenty.
  for (int32_t saved : {INT32_MIN, INT32_MAX, 0, -1}) {
    SCOPED_TRACE(saved);
    rt = makeGameRuntime();
    rt->wallClock().setStart(kNow);
    prefs().setInt("hp", 5);
    prefs().setInt("starttime", saved);
    openScreen();
    rt->tick(0.5);
    EXPECT_GE(inv().hp, 5);
    EXPECT_LE(inv().hp, 20);
  }
}

TEST(CountdownTextTest, MinutesAndSecondsWithTwoDigits) {
  EXPECT_EQ(hpdjs::countdownText(600), "10:00");
  EXPECT_EQ(hpdjs::countdownText(65), "01:05");
  EXPECT_EQ(hpdjs::countdownText(0), "00:00");
  // Minutes and seconds are split by division that rounds towards zero, so -3 gives 0 minutes and
  // -3 seconds, with the sign in front of the two digits.
  EXPECT_EQ(hpdjs::countdownText(-3), "00:-03");
}

}  // namespace
}  // namespace game::test
