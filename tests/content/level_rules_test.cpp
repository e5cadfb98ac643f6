// The rules every shipped level keeps, checked on the level as the game loads it:
// - the camera boundary is one view tall, so the camera never scrolls up or down and the ground stays
//   in view over every jump;
// - under every gap that opens to the bottom of the map a kill plane waits;
// - a level longer than two screens has a checkpoint.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/course_objects.h"
#include "flow/world_manager.h"
#include "game_support/game_runtime.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = TW_ASSETS_DIR;
constexpr float kPixelsPerUnit = 16.0f;

struct Level {
  std::string scene;
  fs::path map;
};

// Level scenes bear their world's name and a Tiled map.
std::vector<Level> shippedLevels() {
  std::vector<Level> levels;
  for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".json" || name.rfind("WORLD ", 0) != 0) continue;
    std::ifstream in(entry.path());
    const json scene = json::parse(in, nullptr, false);
    if (scene.is_object() && scene.contains("map"))
      levels.push_back({name, kAssets / "maps" / scene["map"].get<std::string>()});
  }
  std::sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.scene < b.scene; });
  return levels;
}

/// The world x of the middle of each column of the map's ground layer whose bottom cell is empty:
/// holes to the bottom of the map.
std::vector<float> openColumns(const fs::path& mapFile) {
  std::ifstream in(mapFile);
  const json map = json::parse(in);
  const float tileUnits = map.value("tilewidth", 16.0f) / kPixelsPerUnit;
  std::vector<float> columns;
  for (const json& layer : map["layers"]) {
    if (layer.value("type", "") != "tilelayer" || layer.value("name", "") != "Ground") continue;
    const int width = layer["width"], height = layer["height"];
    for (int x = 0; x < width; ++x)
      if (layer["data"][(height - 1) * width + x].get<long>() == 0)
        columns.push_back((static_cast<float>(x) + 0.5f) * tileUnits);
  }
  return columns;
}

float worldScaleX(const tw::GameObject* object) {
  float scale = 1.0f;
  for (; object; object = object->parent()) scale *= object->localScale().x;
  return std::abs(scale);
}

struct Span {
  float from, to;
};

std::vector<Span> killPlaneSpans(tw::Runtime& rt) {
  std::vector<Span> spans;
  for (KillPlane* plane : rt.findAll<KillPlane>())
    for (const tw::BoxCollider2D* box : plane->gameObject().getComponents<tw::BoxCollider2D>()) {
      const float scale = worldScaleX(&plane->gameObject());
      const float centre = plane->gameObject().position().x + box->offset.x * scale;
      spans.push_back({centre - box->size.x * scale / 2, centre + box->size.x * scale / 2});
    }
  return spans;
}

TEST(LevelRules, EveryShippedLevelKeepsTheGroundInViewCatchesEveryFallAndHasItsCheckpoints) {
  const std::vector<Level> levels = shippedLevels();
  ASSERT_FALSE(levels.empty());
  for (const Level& level : levels) {
    SCOPED_TRACE(level.scene);
    auto rt = makeGameRuntime(TW_ASSETS_DIR);
    rt->loadSceneNow(level.scene);
    rt->tick(0.02);
    if (!rt->findFirst<WorldManager>()) continue;

    const float view = rt->findFirst<tw::Camera>()->orthographicSize * 2.0f;
    auto edge = [&](const char* name) { return rt->findByPath(std::string("Camera Boundary/") + name); };
    ASSERT_TRUE(edge("Left") && edge("Right") && edge("Top") && edge("Bottom"));
    const float left = edge("Left")->position().x, right = edge("Right")->position().x;
    EXPECT_NEAR(edge("Top")->position().y - edge("Bottom")->position().y, view, 1e-3)
        << "the camera boundary should be one view tall";

    const std::vector<Span> planes = killPlaneSpans(*rt);
    for (float x : openColumns(level.map)) {
      if (x < left || x > right) continue;
      const bool caught =
          std::any_of(planes.begin(), planes.end(), [&](Span s) { return s.from <= x && x <= s.to; });
      EXPECT_TRUE(caught) << "no kill plane under the gap at x " << x;
    }

    const float screen = view * 16.0f / 9.0f;
    if (right - left > 2.0f * screen) {
      EXPECT_FALSE(rt->findAll<CheckpointFlag>().empty())
          << "a level " << right - left << " wide has no checkpoint";
    }
  }
}

}  // namespace
}  // namespace game::test
