// The reward panels played through their buttons on the fixture level and menu: the no-items panel's
// offers, the use-item panel's use and keep, the lives panel's late close button and its video, and the
// blinking text's fade.

#include "freeplay/showtxt.h"
#include "game_support/level_fixture.h"
#include "platform/present/audio_source.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

class RewardPanelsTest : public LevelTest {
 protected:
  /// The level starts with no items, so the no-items panel opens.
  void startWithoutItems() {
    prefs().setInt("jinshennum", 0);
    load();
  }
  void click(const std::string& name) {
    ASSERT_TRUE(tw::UiSystem::clickByName(*rt, name)) << name;
    rt->tick(kFrame);
  }
  /// The host reports the rewarded video watched.
  void videoWatched() {
    ASSERT_TRUE(rt->deliverHostCallback("viewsuccess", ""));
    rt->tick(kFrame);
  }
  int childIndex(const std::string& path) const {
    const tw::GameObject* canvas = rt->find("Canvas");
    for (size_t i = 0; i < canvas->childCount(); ++i)
      if (canvas->child(i) == rt->findByPath(path)) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(RewardPanelsTest, AnOfferWatchedOpensTheUseItemPanelOnTopAndGreysThatOffer) {
  struct Case {
    const char* offer;
    const char* other;
    int32_t item;
    const char* picture;
  };
  for (const Case& c : {Case{"getjinshen", "getdun", 1, "Star"}, Case{"getdun", "getjinshen", 2, "Shield"}}) {
    SCOPED_TRACE(c.offer);
    SetUp();
    startWithoutItems();
    ASSERT_TRUE(shown("Canvas/nopoup(Clone)"));
    EXPECT_FLOAT_EQ(rt->timeScale(), 0.0f);
    click(c.offer);
    EXPECT_EQ(hostCalls("showVideoInGame"), 1u);
    EXPECT_FALSE(shown("Canvas/usepoup(Clone)"));  // nothing until the video was watched
    videoWatched();
    EXPECT_EQ(inv().usepoup, c.item);
    ASSERT_TRUE(shown("Canvas/usepoup(Clone)"));
    EXPECT_GT(childIndex("Canvas/usepoup(Clone)"), childIndex("Canvas/nopoup(Clone)"));
    EXPECT_TRUE(shown(std::string("Canvas/usepoup(Clone)/") + c.picture));
    EXPECT_EQ(hostCalls("showAdInGame", "main"), 1u);  // the use-item panel's interstitial
    EXPECT_FALSE(button(std::string("Canvas/nopoup(Clone)/") + c.offer).interactable);
    EXPECT_TRUE(button(std::string("Canvas/nopoup(Clone)/") + c.other).interactable);
    EXPECT_TRUE(shown("Canvas/nopoup(Clone)"));  // it stays until closed
    EXPECT_FLOAT_EQ(rt->timeScale(), 0.0f);
  }
}

TEST_F(RewardPanelsTest, AWonItemIsEitherUsedOrKeptNeverBoth) {
  struct Case {
    const char* offer;
    const char* press;
    int32_t invincibilities, shields;
    bool shieldOn, invincible;
  };
  for (const Case& c :
       {Case{"getdun", "Use", 0, 0, true, false}, Case{"getdun", "Keep", 0, 1, false, false},
        Case{"getjinshen", "Keep", 1, 0, false, false}, Case{"getjinshen", "Use", 0, 0, false, true}}) {
    SCOPED_TRACE(std::string(c.offer) + " then " + c.press);
    SetUp();
    startWithoutItems();
    click(c.offer);
    videoWatched();
    click(c.press);
    EXPECT_FALSE(shown("Canvas/usepoup(Clone)"));
    EXPECT_FLOAT_EQ(rt->timeScale(), 1.0f);
    EXPECT_EQ(inv().jinshennum, c.invincibilities);
    EXPECT_EQ(inv().dunnum, c.shields);
    EXPECT_EQ(inv().dunstate, c.shieldOn);
    EXPECT_EQ(inv().jinshenstate, c.invincible);
    EXPECT_EQ(prefs().getInt("dunnum"), c.shields);  // saved by the next frame
    click("nopoup Close");
    EXPECT_FALSE(shown("Canvas/nopoup(Clone)"));
    EXPECT_TRUE(button("Canvas/Pause Button").interactable);
  }
}

TEST_F(RewardPanelsTest, TheLivesPanelShowsItsCloseButtonAfterTwoSecondsAndItsVideoGivesFive) {
  prefs().setInt("hp", 0);
  load("Main Menu");
  ASSERT_TRUE(shown("Canvas/gethp(Clone)"));
  EXPECT_FALSE(shown("Canvas/gethp(Clone)/Close"));
  run(1.9);
  EXPECT_FALSE(shown("Canvas/gethp(Clone)/Close"));
  run(0.2);
  EXPECT_TRUE(shown("Canvas/gethp(Clone)/Close"));
  click("Video");
  EXPECT_EQ(bridge().viewstate, 1);
  EXPECT_EQ(hostCalls("showVideoInGame"), 1u);
  videoWatched();
  EXPECT_EQ(inv().hp, 5);
  EXPECT_EQ(prefs().getInt("hp"), 5);
  EXPECT_EQ(rt->findByPath("Canvas/gethp(Clone)"), nullptr);

  // Closed without a video: the stock stays empty.
  prefs().setInt("hp", 0);
  inv().hp = 0;
  load("Main Menu");
  run(2.1);
  click("Close");
  EXPECT_EQ(rt->findByPath("Canvas/gethp(Clone)"), nullptr);
  EXPECT_EQ(inv().hp, 0);
}

TEST_F(RewardPanelsTest, TheBlinkingTextFadesByFiveAFrameAndWrapsAround) {
  struct Case {
    uint8_t alpha;
    bool down;
    uint8_t next;
    bool downAfter;
  };
  for (const Case& c : {Case{255, false, 250, true}, Case{0, true, 5, false}, Case{100, true, 95, true},
                        Case{100, false, 105, false}, Case{3, true, 254, true}, Case{253, false, 2, false}}) {
    SCOPED_TRACE(int(c.alpha));
    bool down = c.down;
    EXPECT_EQ(showtxt::nextAlpha(c.alpha, down), c.next);
    EXPECT_EQ(down, c.downAfter);
  }
  // Through the frames: one fade out and in takes 102 frames, colour kept.
  tw::GameObject& label = rt->createObject("Blink", rt->find("Canvas"));
  tw::Text* text = label.addComponent<tw::Text>();
  text->color = tw::Color::fromBytes(10, 20, 30, 255);
  label.addComponent<showtxt>();
  rt->tick(kFrame);
  EXPECT_NEAR(text->color.a * 255.0f, 250.0f, 0.01f);
  for (int frame = 1; frame < 102; ++frame) rt->tick(kFrame);
  EXPECT_NEAR(text->color.a * 255.0f, 255.0f, 0.01f);
  EXPECT_EQ(text->color.r, tw::Color::fromBytes(10, 20, 30).r);
}

}  // namespace
}  // namespace game::test
