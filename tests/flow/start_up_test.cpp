// The start-up screens as shipped: the splash's notice and its tap, the share message from the menu's
// world buttons and from a level, the store page, quitting, and the two panel texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/test_front_end.h"
#include "flow/navigation_manager.h"
#include "flow/update_info.h"
#include "game_support/game_runtime.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

// Steps the shipped screens in frames of 0.02 s and checks what they show or hand to the front
// end. SetUp builds a new runtime with a front end that records shared messages and opened pages.
// The scene tests load a scene and then alternate tap() and run(), because delays and handovers
// take effect only as frames tick. The two tests of message and panel texts call static functions
// directly and load no scene.
constexpr double kFrame = 0.02;

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime(TW_ASSETS_DIR);
    frontEnd = &tw::test::useTestFrontEnd(*rt);
    rt->wallClock().setStart(1772366400);  // 2026-03-01 12:00 local
  }
  void run(double seconds) {
    // The added half rounds to the nearest frame, so a quotient just under a whole number does not
    // lose one: 0.7 s gives 35 ticks.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) rt->tick(kFrame);
  }
  // Clicks, then runs one frame, which counts towards any delay the click started. The result says
  // that something took the click, not that it had an effect.
  bool tap(const std::string& name) {
    const bool taken = tw::UiSystem::clickByName(*rt, name);
    rt->tick(kFrame);
    return taken;
  }
  // A path that finds nothing also counts as not shown, so false does not tell hidden from absent.
  bool shown(const std::string& path) const {
    const tw::GameObject* o = rt->findByPath(path);
    return o && o->activeInHierarchy();
  }

  std::unique_ptr<tw::Runtime> rt;
  tw::test::TestFrontEnd* frontEnd = nullptr;
};

TEST_F(StartUpTest, TheSplashIgnoresATapWhileItsNoticeShowsAndOpensTheMenuLater) {
  rt->loadSceneNow("Splash");
  run(0.5);
  ASSERT_TRUE(shown("Canvas/zhonggao"));
  EXPECT_TRUE(tap("Tap Area"));
  run(1.0);  // well past 0.8 s after the early tap
  EXPECT_EQ(rt->activeScene(), "Splash");
  EXPECT_FALSE(shown("Canvas/zhonggao"));  // hidden one second after the start
  EXPECT_TRUE(tap("Tap Area"));
  // With the frame inside tap() this makes 36 ticks, 0.72 s, still short of the 0.8 s delay. The
  // six ticks of the next run bring it to 0.84 s.
  run(0.7);
  EXPECT_EQ(rt->activeScene(), "Splash");
  run(0.12);
  EXPECT_EQ(rt->activeScene(), "Main Menu");
}

TEST_F(StartUpTest, TheShareMessageNamesTheWorldItsResultAndTheStorePages) {
  struct Case {
    const char* what;
    const char* world;
    // A world counts as cleared when its number is below worldReached: 2 with 4 reached is
    // cleared, 4 with 4 reached is not.
    int worldReached, highestLives;
    // Empty where the scene name yields no world number, so there is nothing to share.
    std::optional<std::string> message;
  };
  const std::string links = "Android: https://a/x\nIOS: https://i/x";
  const Case cases[] = {
      {"cleared, no best kept", "WORLD 02", 4, 0, "已经通关WORLD 02\nwith 0 lives.\n" + links},
      {"cleared with 3", "WORLD 01", 2, 3, "已经通关WORLD 01\nwith 3 lives.\n" + links},
      {"not cleared yet", "WORLD 04", 4, 0,
       "This game is too hard!!!\nI haven't completed WORLD 04.\n" + links},
      {"a short scene name", "WORLD", 4, 0, std::nullopt},
      {"no number in it", "WORLD AB", 4, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NavigationManager::shareMessage(c.world, c.worldReached, c.highestLives, "https://a/x",
                                              "https://i/x"),
              c.message);
  }
}

TEST_F(StartUpTest, SharingFromAWorldButtonInTheMenuHandsTheMessageOnAtTheEndOfTheFrame) {
  rt->loadSceneNow("Main Menu");
  rt->tick(kFrame);  // the menu opens worlds 1 to 4
  tw::GameObject* share = rt->findByPath("Canvas/Panelworld/WORLD 02/Share");
  ASSERT_NE(share, nullptr);
  // Tapped where it sits, over its world button.
  const tw::CanvasRect at = tw::canvasRect(*share);
  // Clicking by position rather than by name lets the button on top take the click, which is what
  // a player's tap does.
  ASSERT_TRUE(tw::UiSystem::clickAt(*rt, at.x + at.w / 2, at.y + at.h / 2));
  // The click only prepares the message; the front end receives it when the frame is ticked.
  EXPECT_TRUE(frontEnd->shared.empty());
  rt->tick(kFrame);
  ASSERT_EQ(frontEnd->shared.size(), 1u);
  EXPECT_EQ(frontEnd->shared[0],
            "已经通关WORLD 02\nwith 0 lives.\nAndroid: https://play.google.com/store/apps/details?id=" +
                rt->app().identifier + "\nIOS: https://apps.apple.com/app/" + rt->app().identifier);
  EXPECT_TRUE(logged(*rt, "share: " + frontEnd->shared[0]));
  EXPECT_EQ(rt->activeScene(), "Main Menu");  // the world button under it did not start its world
}

TEST_F(StartUpTest, TheStorePageOpensOnlyWhereThereIsOneAndQuitEndsTheRun) {
  rt->loadSceneNow("Main Menu");
  rt->tick(kFrame);
  EXPECT_TRUE(tap("Store"));
  EXPECT_TRUE(frontEnd->opened.empty());  // the desktop has no store
  // Changed without reloading the menu, so the platform has to be read at the click.
  rt->app().platform = "android";
  EXPECT_TRUE(tap("Store"));
  ASSERT_EQ(frontEnd->opened.size(), 1u);
  EXPECT_EQ(frontEnd->opened[0], "https://play.google.com/store/apps/details?id=" + rt->app().identifier);
  EXPECT_FALSE(rt->app().quitRequested());
  EXPECT_TRUE(tap("Quit"));
  EXPECT_TRUE(rt->app().quitRequested());
}

TEST_F(StartUpTest, ThePausePanelNamesTheWorldAndTheStockWhenFirstShown) {
  rt->loadSceneNow("WORLD 01");
  rt->tick(kFrame);
  // The offer shown at level start disables the pause button until it is closed.
  EXPECT_TRUE(tap("nopoup Close"));
  EXPECT_TRUE(tap("Pause Button"));
  ASSERT_TRUE(shown("Canvas/Pause Panel"));
  rt->tick(kFrame);
  // Both lookups are dereferenced unchecked, so the path must name an object that has a Text.
  auto text = [&](const char* path) { return rt->findByPath(path)->getComponent<tw::Text>()->text; };
  EXPECT_EQ(text("Canvas/Pause Panel/World"), "关卡一");
  EXPECT_EQ(text("Canvas/Pause Panel/Stock"), "20");
}

TEST_F(StartUpTest, ThePanelTextsNameTheWorldAndItsResult) {
  struct Case {
    const char* scene;
    const char* world;
  };
  // The section suffix is dropped and letter case does not matter. A world without a Chinese name,
  // and any other scene, comes back in capitals.
  for (const Case& c : {Case{"WORLD 03-2", "关卡三"}, Case{"world 05", "关卡五"},
                        Case{"WORLD 06", "WORLD 06"}, Case{"Room", "ROOM"}}) {
    SCOPED_TRACE(c.scene);
    EXPECT_EQ(UpdateInfo1::worldName(c.scene), c.world);
  }
  // The suffix goes here too, but unlike worldName this keeps the scene's own spelling: "Room"
  // stays "Room".
  EXPECT_EQ(UpdateInfo2::resultText("WORLD 01-2", 1), "你已成功通关\nWORLD 01\n使用 1 条命.");
  EXPECT_EQ(UpdateInfo2::resultText("Room", 3), "你已成功通关\nRoom\n使用 3 条命.");
}

}  // namespace
}  // namespace game::test
