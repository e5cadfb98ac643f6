/*
 * Resizes the classed tile objects of one Tiled map to the pixel size of their tile's picture. The
 * map is parsed whole, then its tilesets are turned into a table from global tile id to picture
 * size, and the layers are walked against that table, editing the JSON in place. The file is
 * written only if all tilesets could be read and at least one object changed.
 */
#include "art/fit_objects.h"

#include <cmath>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

namespace tw::art {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr uint32_t kFlipFlags = 0xF0000000u;

struct Picture {
  int width = 0, height = 0;
  bool hasClass = false;
};

// The pictures of the map's image-collection tilesets by global tile id.
std::map<uint32_t, Picture> pictures(const json& map, const fs::path& dir,
                                     std::vector<std::string>& problems) {
  std::map<uint32_t, Picture> out;
  for (const json& ref : map.value("tilesets", json::array())) {
    const uint32_t first = ref.value("firstgid", 1u);
    json set = ref;
    if (ref.contains("source")) {
      std::ifstream in(dir / ref["source"].get<std::string>());
      try {
        set = json::parse(in);
      } catch (const std::exception& e) {
        // An unreadable tileset is noted and the loop goes on, so one run reports all of them; the
        // caller then changes nothing.
        problems.push_back((dir / ref["source"].get<std::string>()).string() + ": " + e.what());
        continue;
      }
    }
    for (const json& tile : set.value("tiles", json::array())) {
      if (!tile.contains("imagewidth") || !tile.contains("imageheight")) continue;
      Picture p{tile.value("imagewidth", 0), tile.value("imageheight", 0),
                !tile.value("type", tile.value("class", "")).empty()};
      // Tile ids count from the tileset's first global id: with firstgid 101, tile 3 is stored
      // under 104.
      out[first + tile.value("id", 0u)] = p;
    }
  }
  return out;
}

int fitLayers(json& layers, const std::map<uint32_t, Picture>& byGid) {
  int fitted = 0;
  for (json& layer : layers) {
    // Group layers nest further layers, so their objects are fitted and counted by recursion.
    if (layer.contains("layers") && layer["layers"].is_array()) fitted += fitLayers(layer["layers"], byGid);
    if (!layer.contains("objects") || !layer["objects"].is_array()) continue;
    for (json& o : layer["objects"]) {
      if (!o.is_object() || !o.contains("gid") || !o["gid"].is_number_unsigned()) continue;
      if (o.value("rotation", 0.0) != 0.0) continue;
      // The flag bits are masked off for the lookup only; the object keeps its gid, and so its
      // flips.
      auto it = byGid.find(o["gid"].get<uint32_t>() & ~kFlipFlags);
      if (it == byGid.end()) continue;
      const Picture& p = it->second;
      // A class on either the object or its tile is enough.
      if (!p.hasClass && o.value("type", o.value("class", "")).empty()) continue;
      const double w = o.value("width", 0.0), h = o.value("height", 0.0);
      if (w == p.width && h == p.height) continue;
      // A tile object stands on its bottom-left corner; the level places it at its centre.
      o["x"] = o.value("x", 0.0) + (w - p.width) / 2.0;
      // Y grows downwards. An object 16 high at y 100 has its centre at 92; made 32 high it moves
      // to y 108, and 108 - 16 is 92 again.
      o["y"] = o.value("y", 0.0) + (p.height - h) / 2.0;
      o["width"] = p.width;
      o["height"] = p.height;
      ++fitted;
    }
  }
  return fitted;
}

}  // namespace

FitResult fitObjectsToPictures(const fs::path& file) {
  FitResult result;
  json map;
  try {
    std::ifstream in(file);
    map = json::parse(in);
  } catch (const std::exception& e) {
    result.problems.push_back(file.string() + ": " + e.what());
    return result;
  }
  const std::map<uint32_t, Picture> byGid = pictures(map, file.parent_path(), result.problems);
  if (!result.problems.empty() || !map.contains("layers")) return result;
  result.fitted = fitLayers(map["layers"], byGid);
  if (result.fitted == 0) return result;
  std::ofstream out(file);
  out << map.dump(1) << "\n";
  if (!out) result.problems.push_back(file.string() + ": cannot be written");
  return result;
}

}  // namespace tw::art
