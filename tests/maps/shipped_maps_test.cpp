// Every shipped map and tileset, read by our loader and by Tiled itself: what the editor opens is
// what the game plays, the pictures the editor shows are our sprites, and the previews in docs/
// are what Tiled draws of the maps today.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "art/fit_objects.h"
#include "art/pixel_art.h"
#include "art/tileset_art.h"
#include "platform/scene/map_format.h"
#include "platform/scene/scene_error.h"
#include "temp_folder.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> shipped(const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TW_ASSETS_DIR) / "maps"))
    if (entry.path().extension() == extension) out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Everything of a map the level is built from, as text: two maps that read alike build alike.
std::string contents(const TiledMap& map) {
  std::ostringstream s;
  s << map.width << "x" << map.height << " " << map.tileWidth << "x" << map.tileHeight << " "
    << map.pixelsPerUnit << "\n";
  for (const MapTileset& set : map.tilesets) {
    s << "tileset " << set.name << " " << set.firstGid << "\n";
    for (const MapTile& t : set.tiles)
      s << " " << t.sprite << "|" << t.tag << "|" << t.layer << "|" << t.solid << "|" << t.type;
    s << "\n";
  }
  auto layers = [&](const std::vector<MapLayer>& list, auto&& self) -> void {
    for (const MapLayer& l : list) {
      s << "layer " << l.name << " " << static_cast<int>(l.kind) << " " << l.offsetX << "," << l.offsetY
        << "\n";
      for (const MapProperty& p : l.properties) s << " " << p.name << ":" << p.type << "=" << p.value.dump();
      for (uint32_t c : l.cells) s << " " << c;
      for (const MapObject& o : l.objects) {
        s << "\n object " << o.id << " " << o.name << " [" << o.type << "] " << o.x << "," << o.y << " "
          << o.width << "x" << o.height << " " << o.rotation << " " << o.point << " " << o.gid;
        for (const MapProperty& p : o.properties)
          s << " " << p.name << ":" << p.type << "=" << p.value.dump();
      }
      s << "\n";
      self(l.layers, self);
    }
  };
  layers(map.layers, layers);
  return s.str();
}

// docs/previews/WORLD-SECTION.png for assets/maps/WORLD/SECTION.tmj, as scripts/previews names it.
fs::path previewOf(const fs::path& map) {
  const fs::path root = fs::path(TW_ASSETS_DIR).parent_path();
  return root / "docs" / "previews" /
         (map.parent_path().filename().string() + "-" + map.stem().string() + ".png");
}

// "" when two PNG files hold the same pixels, else how they differ.
std::string samePicture(const fs::path& a, const fs::path& b) {
  auto load = [](const fs::path& file) -> SDL_Surface* {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
  };
  SDL_Surface* x = load(a);
  SDL_Surface* y = load(b);
  std::string problem;
  if (!x || !y) {
    problem = "cannot read " + (x ? b : a).string();
  } else if (x->w != y->w || x->h != y->h) {
    problem = "the map draws " + std::to_string(x->w) + "x" + std::to_string(x->h) + ", the preview is " +
              std::to_string(y->w) + "x" + std::to_string(y->h);
  } else {
    for (int row = 0; row < x->h && problem.empty(); ++row)
      if (std::memcmp(static_cast<const uint8_t*>(x->pixels) + row * x->pitch,
                      static_cast<const uint8_t*>(y->pixels) + row * y->pitch,
                      static_cast<size_t>(x->w) * 4) != 0)
        problem = "pixels differ from row " + std::to_string(row);
  }
  if (x) SDL_FreeSurface(x);
  if (y) SDL_FreeSurface(y);
  return problem;
}

int tool(const std::string& command, const fs::path& log) {
  // Tiled's tools need a display; the offscreen platform serves without one.
  const std::string cmd = "QT_QPA_PLATFORM=offscreen " + command + " >'" + log.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShippedMaps, OurLoaderAndTiledReadEveryMapAlike) {
  ASSERT_EQ(std::system("command -v tiled >/dev/null && command -v tmxrasterizer >/dev/null"), 0)
      << "Tiled is not installed: bash scripts/setup";
  const std::vector<fs::path> maps = shipped(".tmj");
  ASSERT_FALSE(maps.empty());
  const fs::path dir = testing_support::freshTestFolder();
  for (const fs::path& map : maps) {
    SCOPED_TRACE(map.string());
    TiledMap ours;
    ASSERT_NO_THROW(ours = loadTiledMap(map.string(), TW_ASSETS_DIR));
    // Tiled opens the map with its tilesets and writes it again; what it wrote reads as ours did.
    const fs::path again = dir / (map.stem().string() + ".tmj");
    ASSERT_EQ(
        tool("tiled --export-map json '" + map.string() + "' '" + again.string() + "'", dir / "tiled.log"), 0)
        << testing_support::readBytes(dir / "tiled.log");
    TiledMap theirs;
    ASSERT_NO_THROW(theirs = loadTiledMap(again.string(), "/"));
    EXPECT_EQ(contents(theirs), contents(ours));
    const fs::path png = dir / (map.stem().string() + ".png");
    ASSERT_EQ(tool("tmxrasterizer '" + map.string() + "' '" + png.string() + "'", dir / "raster.log"), 0)
        << testing_support::readBytes(dir / "raster.log");
    EXPECT_GT(fs::file_size(png), 1000u);
    // The preview the README shows is this very picture: a map changed without `make previews` fails.
    const fs::path preview = previewOf(map);
    EXPECT_EQ(samePicture(png, preview), "")
        << preview.string() << " is stale or missing: run `make previews` and commit it";
  }
}

TEST(ShippedMaps, TilesetPicturesAreOurSprites) {
  const std::vector<fs::path> tilesets = shipped(".tsj");
  ASSERT_FALSE(tilesets.empty());
  for (const fs::path& tileset : tilesets) {
    const std::vector<std::string> problems =
        art::tilesetArt(fs::path(TW_ASSETS_DIR) / "sprites", tileset, true);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// A class object whose picture grew is given the picture's size about the same centre, so the level
// places it where it did; a plain picture (drawn at its size) and a turned object are left alone.
TEST(FitObjects, ClassObjectsTakeTheirPicturesSizeAboutTheSameCentre) {
  const fs::path dir = testing_support::freshTestFolder();
  std::ofstream(dir / "t.tsj")
      << R"({"name": "t", "tilewidth": 16, "tileheight": 32, "tilecount": 2, "tiles": [
      {"id": 0, "type": "Walker", "image": "walker.png", "imagewidth": 16, "imageheight": 32},
      {"id": 1, "image": "bush.png", "imagewidth": 32, "imageheight": 16}]})";
  std::ofstream(dir / "m.tmj") << R"({"type": "map", "orientation": "orthogonal", "width": 10, "height": 10,
      "tilewidth": 16, "tileheight": 16, "tilesets": [{"firstgid": 1, "source": "t.tsj"}], "layers": [
      {"type": "group", "name": "G", "layers": [{"type": "objectgroup", "name": "Enemies", "objects": [
        {"id": 1, "name": "W", "type": "Walker", "gid": 1, "x": 40, "y": 100, "width": 16, "height": 16},
        {"id": 2, "name": "Bush", "type": "", "gid": 2, "x": 0, "y": 80, "width": 16, "height": 8},
        {"id": 3, "name": "Turned", "type": "", "gid": 2147483649, "x": 0, "y": 60, "width": 16, "height": 16,
         "rotation": 90}]}]}]})";
  const TiledMap before = loadTiledMap((dir / "m.tmj").string(), dir.string());
  const art::FitResult fit = art::fitObjectsToPictures(dir / "m.tmj");
  EXPECT_TRUE(fit.problems.empty()) << fit.problems.front();
  EXPECT_EQ(fit.fitted, 1);
  const TiledMap after = loadTiledMap((dir / "m.tmj").string(), dir.string());
  const auto& was = before.layers[0].layers[0].objects;
  const auto& is = after.layers[0].layers[0].objects;
  ASSERT_EQ(is.size(), 3u);
  EXPECT_EQ(is[0].width, 16);
  EXPECT_EQ(is[0].height, 32);
  EXPECT_EQ(is[0].x + is[0].width / 2, was[0].x + was[0].width / 2);
  EXPECT_EQ(is[0].y - is[0].height / 2, was[0].y - was[0].height / 2);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(is[i].width, was[i].width) << is[i].name;
    EXPECT_EQ(is[i].height, was[i].height) << is[i].name;
    EXPECT_EQ(is[i].y, was[i].y) << is[i].name;
  }
  EXPECT_EQ(art::fitObjectsToPictures(dir / "m.tmj").fitted, 0) << "fitted once for good";
}

// A world changes its look by pointing its map at another terrain tileset: every tile id must mean
// the same block in each (same tag, layer and collider), drawn by that look's own 16 x 16 art.
TEST(ShippedMaps, EveryLookOfTheTerrainKeepsTheDayTilesIds) {
  const fs::path maps = fs::path(TW_ASSETS_DIR) / "maps";
  const std::string level = testing_support::readBytes(maps / "world01" / "section1.tmj");
  const std::string daySource = "../tilesets/terrain.tsj";
  ASSERT_NE(level.find(daySource), std::string::npos);
  const auto sprites = art::loadSpriteFolder(fs::path(TW_ASSETS_DIR) / "sprites");
  const TiledMap day = parseTiledMap(level, (maps / "world01" / "section1.tmj").string(), TW_ASSETS_DIR);
  for (const std::string look : {"night", "underground", "dusk", "castle"}) {
    SCOPED_TRACE(look);
    std::string text = level;
    text.replace(text.find(daySource), daySource.size(), "../tilesets/terrain_" + look + ".tsj");
    TiledMap map;
    ASSERT_NO_THROW(map = parseTiledMap(text, (maps / "world01" / "section1.tmj").string(), TW_ASSETS_DIR));
    const MapTileset& dayTiles = day.tilesets.front();
    const MapTileset& tiles = map.tilesets.front();
    EXPECT_EQ(tiles.name, "terrain_" + look);
    ASSERT_EQ(tiles.tiles.size(), dayTiles.tiles.size());
    for (size_t id = 0; id < tiles.tiles.size(); ++id) {
      const MapTile& a = dayTiles.tiles[id];
      const MapTile& b = tiles.tiles[id];
      EXPECT_EQ(b.tag, a.tag) << "tile " << id;
      EXPECT_EQ(b.layer, a.layer) << "tile " << id;
      EXPECT_EQ(b.solid, a.solid) << "tile " << id;
      // Question and used blocks look the same everywhere: the player must know them at a glance.
      if (a.sprite == "question" || a.sprite == "used_block" || a.sprite.empty()) {
        EXPECT_EQ(b.sprite, a.sprite) << "tile " << id;
        continue;
      }
      EXPECT_EQ(b.sprite, a.sprite + "_" + look) << "tile " << id;
      ASSERT_TRUE(sprites.count(b.sprite)) << b.sprite;
      const art::PixelImage& mine = sprites.at(b.sprite).frames.front();
      const art::PixelImage& theirs = sprites.at(a.sprite).frames.front();
      EXPECT_EQ(mine.width, theirs.width) << b.sprite;
      EXPECT_EQ(mine.height, theirs.height) << b.sprite;
      EXPECT_NE(mine.rgba, theirs.rgba) << b.sprite << " is the day picture";
    }
    // The level's layers read tile for tile as the day map's.
    ASSERT_EQ(map.layers.size(), day.layers.size());
    for (size_t i = 0; i < map.layers.size(); ++i) EXPECT_EQ(map.layers[i].cells, day.layers[i].cells);
  }
}

}  // namespace
}  // namespace tw::test
