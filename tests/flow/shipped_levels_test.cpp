// Every level scene the game ships, loaded as the game loads it: what a player sees at the start and
// on the restart panel must hold in each, not only in the fixture level.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "flow/world_manager.h"
#include "freeplay/gamemanager.h"
#include "game_support/game_runtime.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 0.02;

std::set<std::string> shippedLevels() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(TW_ASSETS_DIR) / "scenes"))
    // Level scenes bear their world's name; the splash and the menu are not levels.
    if (entry.path().extension() == ".json" && entry.path().stem().string().rfind("WORLD ", 0) == 0)
      names.insert(entry.path().stem().string());
  return names;
}

void run(tw::Runtime& rt, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) rt.tick(kFrame);
}

TEST(ShippedLevels, TheCrouchButtonStartsHiddenUntilAPipeShowsIt) {
  for (const std::string& scene : shippedLevels()) {
    SCOPED_TRACE(scene);
    auto rt = makeGameRuntime(TW_ASSETS_DIR);
    rt->loadSceneNow(scene);
    run(*rt, 0.1);
    tw::GameObject* crouch = rt->findByPath("Canvas/Crouch Button");
    ASSERT_NE(crouch, nullptr);
    EXPECT_EQ(crouch->localScale(), (tw::Vec3{0, 0, 0}));
  }
}

TEST(ShippedLevels, TheRestartPanelSaysWhatTheDeathCostAndRestartingCostsNothingMore) {
  for (const std::string& scene : shippedLevels()) {
    SCOPED_TRACE(scene);
    auto rt = makeGameRuntime(TW_ASSETS_DIR);
    rt->loadSceneNow(scene);
    rt->tick(kFrame);
    gamemanager& stock = *gamemanager::_instance;
    const int32_t before = stock.hp;
    rt->findFirst<WorldManager>()->PlayerRespawn();
    run(*rt, 8.0);
    ASSERT_TRUE(rt->findByPath("Canvas/Restart Panel")->activeInHierarchy());
    // The heart went at the death, while the panel is open.
    EXPECT_EQ(stock.hp, before - 1);
    const tw::GameObject* hint = rt->findByPath("Canvas/Restart Panel/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getComponent<tw::Text>()->text, "That fall cost one heart");
    ASSERT_TRUE(tw::UiSystem::clickByName(*rt, "Restart Button"));
    run(*rt, 0.1);
    EXPECT_EQ(stock.hp, before - 1);
  }
}

}  // namespace
}  // namespace game::test
