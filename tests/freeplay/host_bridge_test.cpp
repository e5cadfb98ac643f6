// The host bridge on the fixture level: its requests, the reward codes, the guard against a report with
// no video asked for, and the host's bad or unknown callbacks.

#include "game_support/level_fixture.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

// Each test starts on a freshly loaded level, so bridge() and inv() are usable from its first
// line. watch() plays the host's side as well: it sets the code, asks for the video and reports it
// watched, and the grant happens inside that report.
class HostBridgeTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    load();
  }
  /// A rewarded video for `code`, watched to the end.
  void watch(int32_t code) {
    bridge().viewstate = code;
    bridge().ShowAdXX();
    bridge().viewsuccess();
  }
};

TEST_F(HostBridgeTest, RequestsCallTheHostByNameAndLogAroundTheCall) {
  struct Case {
    // A pointer to member lets one loop run the requests that take no argument; ShowAd needs one,
    // so it is called on its own below.
    void (UIData::*request)();
    const char* method;
    const char* arg;
    const char* after;
  };
  for (const Case& c : {Case{&UIData::ShowAdXX, "showVideoInGame", "", "显示广告1"},
                        Case{&UIData::ShowAdZS, "exitGame", "2", "显示广告2"},
                        Case{&UIData::ShowAdBN, "showBannerInGame", "", "显示广告3"},
                        Case{&UIData::hideAdBN, "hideBannerInGame", "", "显示广告4"},
                        Case{&UIData::QuitGame, "QuitGame", "", "退出游戏"}}) {
    SCOPED_TRACE(c.method);
    (bridge().*c.request)();
    EXPECT_EQ(hostCalls(c.method, c.arg), 1u);
    EXPECT_TRUE(logged(*rt, c.after));
  }
  bridge().ShowAd("main");
  EXPECT_EQ(hostCalls("showAdInGame", "main"), 1u);
  EXPECT_TRUE(logged(*rt, "开始调用安卓"));
  EXPECT_TRUE(logged(*rt, "jni init finish"));
  EXPECT_TRUE(logged(*rt, "awake"));
  // The host call count runs on through the test, so the inventory's request for the same "main"
  // ad brings it to two.
  inv().showad();
  EXPECT_EQ(hostCalls("showAdInGame", "main"), 2u);
}

TEST_F(HostBridgeTest, EachRewardCodeGrantsItsReward) {
  const int32_t stock = inv().hp;
  // Code 1 also removes an open lives panel, so one is put up first; the instance is looked up
  // under its "(Clone)" name.
  rt->instantiateResource("gethp", rt->find("Canvas"));
  watch(1);
  EXPECT_EQ(inv().hp, stock + 5);
  EXPECT_TRUE(logged(*rt, "看视频+5hp"));
  EXPECT_EQ(rt->find("gethp(Clone)"), nullptr);
  watch(1);  // no panel open: still five lives
  EXPECT_EQ(inv().hp, stock + 10);

  prefs().setInt("WorldReached", 1);
  tw::GameObject& world = rt->createObject("World 3 Button", rt->find("Canvas"));
  tw::GameObject& lock = rt->createObject("Lock", &world);
  // Code 2 finds its target through the UI selection: with this button selected, WorldReached goes
  // from 1 to 2 and the button's Lock child is switched off.
  rt->ui()->selected = &world;
  watch(2);
  EXPECT_EQ(prefs().getInt("WorldReached"), 2);
  EXPECT_FALSE(lock.activeSelf());

  const int32_t invincibility = inv().jinshennum, shields = inv().dunnum;
  watch(8);
  watch(9);
  EXPECT_EQ(inv().jinshennum, invincibility + 1);
  EXPECT_EQ(inv().dunnum, shields + 1);

  struct PanelCase {
    int32_t code;
    int32_t usepoup;
    const char* offer;  // the no-items panel's button that goes grey, or null
  };
  // Codes 3 and 5 offer item 1, codes 4 and 6 item 2; only 5 and 6 are expected to grey a button
  // as well.
  for (const PanelCase& c : {PanelCase{3, 1, nullptr}, PanelCase{4, 2, nullptr},
                             PanelCase{5, 1, "getjinshen"}, PanelCase{6, 2, "getdun"}}) {
    SCOPED_TRACE(c.code);
    tw::GameObject& offers = rt->instantiateResource("nopoup", rt->find("Canvas"));
    watch(c.code);
    EXPECT_EQ(inv().usepoup, c.usepoup);
    tw::GameObject* panel = rt->find("usepoup(Clone)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), rt->find("Canvas"));
    if (c.offer) {
      EXPECT_FALSE(offers.findChild(c.offer)->getComponent<tw::Button>()->interactable);
    }
    // Both panels go before the next round, because find() works by name and could otherwise
    // return an earlier round's panel.
    rt->destroy(*panel);
    rt->destroy(offers);
  }
  // usepoup still holds 2 from code 6, the last case above, so an unchanged 2 shows that code 7
  // did nothing.
  watch(7);  // no such reward
  EXPECT_EQ(inv().usepoup, 2);
}

TEST_F(HostBridgeTest, TwoOffersInARowGrantTheSecondAndAStrayReportGrantsNothing) {
  const int32_t stock = inv().hp, shields = inv().dunnum;
  bridge().viewstate = 1;
  bridge().ShowAdXX();
  // Requests are counted, but their codes are not kept apart: both reports below pay by the
  // current viewstate, 9, so the first request's code 1 never adds lives.
  bridge().viewstate = 9;
  bridge().ShowAdXX();
  EXPECT_TRUE(rt->deliverHostCallback("viewsuccess", ""));
  EXPECT_EQ(inv().dunnum, shields + 1);
  EXPECT_EQ(inv().hp, stock);
  EXPECT_TRUE(rt->deliverHostCallback("viewsuccess", ""));  // the second video was watched too
  EXPECT_EQ(inv().dunnum, shields + 2);
  rt->deliverHostCallback("viewsuccess", "");  // no video asked for
  EXPECT_EQ(inv().dunnum, shields + 2);
  EXPECT_TRUE(logged(*rt, "viewsuccess with no rewarded video in flight: nothing granted (code 9)"));
}

TEST_F(HostBridgeTest, TheSwitchTakesDecimalIntegersOnlyAndUnknownCallbacksAreLogged) {
  rt->deliverHostCallback("SwitchPay", "12");
  EXPECT_EQ(bridge().Switch, 12);
  EXPECT_TRUE(logged(*rt, "SwitchPay=12"));
  // Empty, fractional, non-numeric, with trailing letters, too large for 32 bits, and a lone sign:
  // each must leave the earlier 12 in place.
  for (const char* bad : {"", "1.5", "x", "12abc", "99999999999", "-"}) {
    SCOPED_TRACE(bad);
    rt->deliverHostCallback("SwitchPay", bad);
    EXPECT_EQ(bridge().Switch, 12);
  }
  EXPECT_TRUE(logged(*rt, "SwitchPay: \"1.5\" is not a decimal integer; the switch stays 12"));
  rt->deliverHostCallback("SwitchPay", "-3");
  EXPECT_EQ(bridge().Switch, -3);
  EXPECT_FALSE(rt->deliverHostCallback("payDone", "1"));
  EXPECT_TRUE(logged(*rt, "host callback payDone: no receiver has it"));
}

TEST_F(HostBridgeTest, ANewDayIsAnsweredOncePerDay) {
  rt->wallClock().setStart(1772366400);  // Sunday 2026-03-01, noon
  EXPECT_TRUE(bridge().isNewDay());
  EXPECT_FALSE(bridge().isNewDay());
  // Each new day is appended with a slash in front, so the first day's entry is still there after
  // the second.
  EXPECT_EQ(prefs().getString("AllDay"), "/Sunday, March 1, 2026");
  rt->wallClock().setStart(1772366400 + 86400);
  EXPECT_TRUE(bridge().isNewDay());
  EXPECT_EQ(prefs().getString("AllDay"), "/Sunday, March 1, 2026/Monday, March 2, 2026");
}

TEST_F(HostBridgeTest, ASecondBridgeDestroysItselfAndTheFirstKeepsAnswering) {
  UIData* first = &bridge();
  // The first bridge outlives the scene change, so its pointer stays valid and can be compared
  // after the load.
  rt->loadSceneNow("WORLD 04");  // carries its own UIData
  rt->tick(kFrame);
  EXPECT_EQ(UIData::_Instance, first);
  EXPECT_EQ(rt->findAll<UIData>().size(), 1u);
  rt->deliverHostCallback("SwitchPay", "4");
  EXPECT_EQ(first->Switch, 4);
}

}  // namespace
}  // namespace game::test
