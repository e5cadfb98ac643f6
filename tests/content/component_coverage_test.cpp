// Which of the game's component types each shipped scene uses, read from the scene files, the Tiled
// maps they name and the loadable objects those place; it fails when a type of the game is used by no
// shipped scene (a component nobody can meet in play). `make coverage` prints the table.
//
// What counts as used by a scene:
// - components of the scene's own objects;
// - the loadable objects (assets/resources) that the scene or its map names anywhere: a map object's
//   class (or its tile's class), any string field or property naming a loadable object, and so on
//   through the objects those name in turn (a spawner's template, a fire bar's ball);
// - in a level (a scene with a WorldManager), the loadable objects the game's code creates there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "common/vocabulary.h"
#include "flow/register_game.h"
#include "platform/core/component_type.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = TW_ASSETS_DIR;

json readJson(const fs::path& file) {
  std::ifstream in(file);
  json j = json::parse(in, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << file << " is not JSON";
  return j;
}

bool isResource(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         fs::exists(kAssets / "resources" / (name + ".json"));
}

/// What one scene uses: component type names, and the loadable objects still to read.
struct Uses {
  std::set<std::string> types;
  std::set<std::string> resourcesSeen;
  std::vector<std::string> resourcesToRead;

  void nameResource(const std::string& name) {
    if (isResource(name) && resourcesSeen.insert(name).second) resourcesToRead.push_back(name);
  }
  // Every string anywhere may name a loadable object (a template field, a property, a class).
  void scanStrings(const json& j) {
    if (j.is_string())
      nameResource(j.get<std::string>());
    else if (j.is_structured())
      for (const json& child : j) scanStrings(child);
  }
  void scanObject(const json& object) {
    for (const json& component : object.value("components", json::array()))
      if (component.contains("type")) types.insert(component["type"].get<std::string>());
    for (const json& child : object.value("children", json::array())) scanObject(child);
  }
};

/// The class of every tile of the map's tilesets, by global tile id.
std::map<long, std::string> tileClasses(const json& map, const fs::path& mapFile) {
  std::map<long, std::string> classes;
  for (const json& ref : map.value("tilesets", json::array())) {
    const long first = ref.value("firstgid", 1L);
    const json set =
        ref.contains("source") ? readJson(mapFile.parent_path() / ref["source"].get<std::string>()) : ref;
    for (const json& tile : set.value("tiles", json::array()))
      classes[first + tile.value("id", 0L)] = tile.value("class", tile.value("type", std::string()));
  }
  return classes;
}

void scanLayers(const json& layers, const std::map<long, std::string>& classes, Uses& uses) {
  for (const json& layer : layers) {
    scanLayers(layer.value("layers", json::array()), classes, uses);
    for (const json& object : layer.value("objects", json::array())) {
      uses.nameResource(object.value("class", object.value("type", std::string())));
      if (auto tile = classes.find(object.value("gid", 0L)); tile != classes.end())
        uses.nameResource(tile->second);
      uses.scanStrings(object.value("properties", json::array()));
    }
  }
}

Uses usesOfScene(const fs::path& sceneFile) {
  Uses uses;
  const json scene = readJson(sceneFile);
  for (const json& object : scene.value("objects", json::array())) uses.scanObject(object);
  uses.scanStrings(scene);
  if (scene.contains("map")) {
    const fs::path mapFile = kAssets / "maps" / scene["map"].get<std::string>();
    const json map = readJson(mapFile);
    scanLayers(map.value("layers", json::array()), tileClasses(map, mapFile), uses);
  }
  if (uses.types.count("WorldManager"))
    for (const char* made : {game::resources::Bullet, game::resources::NoItemsPanel,
                             game::resources::LivesByAdvertPanel, game::resources::UseItemPanel})
      uses.nameResource(made);
  while (!uses.resourcesToRead.empty()) {
    const std::string name = uses.resourcesToRead.back();
    uses.resourcesToRead.pop_back();
    const json resource = readJson(kAssets / "resources" / (name + ".json"));
    uses.scanObject(resource);
    uses.scanStrings(resource);
  }
  return uses;
}

TEST(ComponentCoverage, EveryComponentOfTheGameIsUsedBySomeShippedScene) {
  tw::ComponentRegistry registry;
  game::registerGameComponents(registry);

  std::map<std::string, std::set<std::string>> scenesOfType;
  for (const std::string& type : registry.names()) scenesOfType[type];
  for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    for (const std::string& type : usesOfScene(entry.path()).types)
      if (scenesOfType.count(type)) scenesOfType[type].insert(entry.path().stem().string());
  }

  std::cout << "component type | shipped scenes using it\n";
  for (const auto& [type, scenes] : scenesOfType) {
    std::cout << type << " |";
    for (const std::string& scene : scenes) std::cout << " " << scene << ";";
    std::cout << (scenes.empty() ? " (none)\n" : "\n");
  }

  for (const auto& [type, scenes] : scenesOfType)
    EXPECT_FALSE(scenes.empty()) << type << " is used by no shipped scene";
}

}  // namespace
