// World selection on a fixture menu of six world buttons (one more than there are worlds), each with
// its lock overlay as child 0.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/main_menu.h"
#include "flow/state_manager.h"
#include "flow/world_manager.h"
#include "freeplay/ui_data.h"
#include "game_support/game_runtime.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;

struct Saved {
  const char* key;
  int value;
};

class MainMenuTest : public ::testing::Test {
 protected:
  void open(std::vector<Saved> saved = {}) {
    rt = makeGameRuntime();
    for (const Saved& s : saved) rt->preferences().setInt(s.key, s.value);
    rt->loadSceneNow("world_menu");
    rt->tick(kFrame);
    menu = rt->findFirst<MainMenu>();
    ASSERT_NE(menu, nullptr);
  }
  /// Which of the six buttons show their lock, as "oooool" (o open, l locked).
  std::string locks() const {
    std::string out;
    for (const auto& button : menu->worlds) out += button->child(0)->activeSelf() ? 'l' : 'o';
    return out;
  }
  void tap(const std::string& world) {
    ASSERT_TRUE(tw::UiSystem::clickByName(*rt, world));
    rt->tick(kFrame);
  }

  std::unique_ptr<tw::Runtime> rt;
  MainMenu* menu = nullptr;
};

struct OpenCase {
  const char* name;
  std::vector<Saved> saved;
  int worldReached;
  const char* locks;
};

TEST_F(MainMenuTest, MenuStartOpensWorlds) {
  const OpenCase cases[] = {
      {"first launch", {}, 4, "ooooll"},
      // Assigned, not raised: a fifth world opened earlier is closed again.
      {"stored 5", {{"WorldReached", 5}}, 4, "ooooll"},
      {"stored 2 is raised", {{"WorldReached", 2}}, 4, "ooooll"},
      {"older key 2 wins once", {{"LevelReached", 2}, {"WorldReached", 5}}, 2, "oollll"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.saved);
    EXPECT_EQ(menu->worldReached, c.worldReached);
    EXPECT_EQ(locks(), c.locks);
    EXPECT_EQ(rt->preferences().getInt("WorldReached"), c.worldReached);
    EXPECT_FALSE(rt->preferences().hasKey("LevelReached"));
    EXPECT_TRUE(logged(*rt, "关卡================" + std::to_string(c.worldReached)));
  }
}

TEST_F(MainMenuTest, OlderKeyIsMovedOnlyOnce) {
  open({{"LevelReached", 2}});
  EXPECT_EQ(locks(), "oollll");
  rt->loadSceneNow("world_menu");
  rt->tick(kFrame);
  menu = rt->findFirst<MainMenu>();
  EXPECT_EQ(locks(), "ooooll");
}

TEST_F(MainMenuTest, MenuStartRunsAtNormalSpeed) {
  rt = makeGameRuntime();
  rt->setTimeScale(0.0f);
  rt->loadSceneNow("world_menu");
  rt->tick(kFrame);
  EXPECT_FLOAT_EQ(rt->timeScale(), 1.0f);
}

TEST_F(MainMenuTest, FirstTapStartsAWorldFromItsBeginning) {
  open();
  tap("WORLD 02");
  EXPECT_EQ(rt->activeScene(), "WORLD 02");
  StateManager& state = *StateManager::Instance;
  EXPECT_EQ(state.mainScene, "WORLD 02");
  EXPECT_EQ(state.loadScene, "WORLD 02");
  EXPECT_EQ(rt->preferences().getInt("WORLD02Lives"), 3);
  EXPECT_EQ(rt->preferences().getString("WORLD02loadScene"), "WORLD 02");
  EXPECT_TRUE(logged(*rt, "场景=======WORLD 02"));
}

TEST_F(MainMenuTest, WorldResumesWhereItsRunStands) {
  // Two deaths in the world's second section, past its first checkpoint.
  open();
  tw::Preferences& prefs = rt->preferences();
  prefs.setString("WORLD04spawnScene", "WORLD 04 - 2");
  prefs.setString("WORLD04loadScene", "WORLD 04 - 2");
  prefs.setInt("WORLD04Lives", 1);
  prefs.setString("WORLD04-2SpawnFrom", "point");
  prefs.setInt("WORLD04-2SpawnPointIdx", 1);
  tap("WORLD 04");
  EXPECT_EQ(rt->activeScene(), "WORLD 04 - 2");
  StateManager& state = *StateManager::Instance;
  EXPECT_EQ(state.lives, 1);
  EXPECT_EQ(state.spawnPointIdx, 1);
  EXPECT_EQ(prefs.getInt("WORLD04Lives"), 1);
}

TEST_F(MainMenuTest, ClosedWorldAsksForAVideoThatOpensIt) {
  open();
  tap("WORLD 05");
  EXPECT_EQ(rt->activeScene(), "world_menu");
  EXPECT_EQ(UIData::_Instance->viewstate, 2);
  ASSERT_TRUE(rt->deliverHostCallback("viewsuccess", ""));
  EXPECT_EQ(rt->preferences().getInt("WorldReached"), 5);
  EXPECT_EQ(locks(), "oooool");
  // The sixth button is beyond every world: still locked, tapping it asks again and loads nothing.
  tap("WORLD 06");
  EXPECT_EQ(rt->activeScene(), "world_menu");
}

TEST_F(MainMenuTest, ClosedWorldStaysClosedWithoutTheVideo) {
  open();
  tap("WORLD 05");
  rt->tick(kFrame);
  EXPECT_EQ(locks(), "ooooll");
  EXPECT_EQ(rt->preferences().getInt("WorldReached"), 4);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// Every world button of the shipped menu starts a level the game ships.
TEST(ShippedMainMenu, EveryWorldButtonLoadsALevel) {
  for (int world = 1; world <= 5; ++world) {
    auto rt = makeGameRuntime(TW_ASSETS_DIR);
    rt->loadSceneNow("Main Menu");
    rt->tick(0.02);
    const std::string name = "WORLD 0" + std::to_string(world);
    SCOPED_TRACE(name);
    ASSERT_TRUE(tw::UiSystem::clickByName(*rt, name));
    if (world == 5) {  // closed at every menu start: a video opens it, then the tap starts it
      rt->tick(0.02);
      ASSERT_TRUE(rt->deliverHostCallback("viewsuccess", ""));
      ASSERT_TRUE(tw::UiSystem::clickByName(*rt, name));
    }
    rt->tick(0.02);
    EXPECT_EQ(rt->activeScene(), name);
    EXPECT_NE(rt->findFirst<WorldManager>(), nullptr);
  }
}

}  // namespace
}  // namespace game::test
