// The loadable objects the game ships (assets/resources): every one can be placed in any level by
// its name, as a map's object class does, and starts there without an error.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "flow/course_objects.h"
#include "game_support/game_runtime.h"
#include "level/moving_platforms.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> shippedObjects() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(TW_ASSETS_DIR) / "resources"))
    if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
  return names;
}

TEST(ShippedObjects, TheLevelObjectsADesignerPlacesAreLoadableObjects) {
  const std::set<std::string> names = shippedObjects();
  for (const char* placed :
       {"Coin", "Brick Block", "Coin Block", "Hidden Coin Block", "Mushroom Block", "Used Block",
        "Super Mushroom", "Star", "Walker", "Spawn Plane", "Eruption Trap", "Warp Pipe", "Rocket Pipe",
        "Pushback Pipe", "Flag Pole", "Castle", "Checkpoint", "Kill Plane", "Finish Pipe"})
    EXPECT_TRUE(names.count(placed)) << placed << " is not in assets/resources";
}

TEST(ShippedObjects, EachStartsInALevelThatHasNoTemplateOfIt) {
  for (const std::string& name : shippedObjects()) {
    SCOPED_TRACE(name);
    auto rt = makeGameRuntime(TW_ASSETS_DIR);
    rt->loadSceneNow("WORLD 01 room");
    rt->tick(0.02);
    const size_t linesBefore = rt->log().entries().size();
    tw::GameObject* made = nullptr;
    ASSERT_NO_THROW(made = &rt->instantiateResource(name));
    made->setPosition({20.0f, 10.0f, 0.0f});
    // What a map must give a checkpoint: the spawn point it moves the restart to.
    if (auto* checkpoint = made->getComponent<CheckpointFlag>())
      checkpoint->spawnPoint = rt->findByPath("Spawn Points/Point 0");
    // A lift takes its stops from the map (a shaft hands its own to the platforms it makes).
    if (auto* lift = made->getComponent<PatrolVertical>()) {
      lift->upStop = rt->findByPath("Camera Boundary/Top");
      lift->downStop = rt->findByPath("Camera Boundary/Bottom");
    }
    for (int i = 0; i < 5; ++i) rt->tick(0.02);
    for (size_t i = linesBefore; i < rt->log().entries().size(); ++i)
      EXPECT_NE(rt->log().entries()[i].level, tw::LogLevel::Error) << rt->log().entries()[i].text;
  }
}

}  // namespace
}  // namespace game::test
