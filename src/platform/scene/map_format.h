#pragma once
// Levels drawn in the Tiled map editor, read from its JSON form: a map (.tmj) with its tilesets
// (external .tsj files or embedded) and object templates (.tj). Only what a level needs is kept;
// the map is checked as it is read, so a broken map never reaches the scene.
//
// Accepted: orthogonal, finite maps of any tile size; tile layers as plain arrays or base64
// (uncompressed, zlib or gzip); object layers; group layers (their layers nest inside them); image
// layers, which are backdrops: drawn behind the level, never part of it (a hidden one is ignored).
// Refused with a SceneError naming the map file, the layer, the object and the property: other
// orientations, infinite maps, a tile id outside every tileset, tiles flipped vertically or
// diagonally, an object property of an unknown type, a reference to an object the map lacks, a
// parallax factor on anything but an image layer (a level layer must stay where it collides).
//
// Coordinates: Tiled counts pixels with y pointing down from the map's top-left corner; the level
// counts world units with y pointing up from the map's bottom-left corner. `TiledMap::toWorld` is
// the one place that converts. One world unit is `pixelsPerUnit` pixels: the tile width unless the
// map's custom property "pixelsPerUnit" (float) says otherwise.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/json.h"

namespace tw {

/// A custom property as Tiled writes it: {"name", "type", "value"}.
struct MapProperty {
  std::string name;
  /// "string", "int", "float", "bool", "color", "object" or "file".
  std::string type = "string";
  Json value;
};

/// What one tile of a tileset says about itself (its tileset properties).
struct MapTile {
  /// Sprite drawn for the tile: its "sprite" property, or the stem of its own image in an
  /// image-collection tileset; empty draws nothing (an invisible block).
  std::string sprite;
  /// "tag" and "layer" properties; empty leaves the layer's default.
  std::string tag;
  std::string layer;
  /// "sortingLayer" property; empty leaves the layer's default.
  std::string sortingLayer;
  /// "solid" property: false makes a tile without a collider.
  bool solid = true;
  bool hasSolid = false;
  /// The tile's class (Tiled 1.8: "type"): a tile object of it without a class of its own is of
  /// this class, as the editor shows it.
  std::string type;
  std::vector<MapProperty> properties;
};

struct MapTileset {
  std::string name;
  /// File the tileset came from (the map's own file when embedded), for errors.
  std::string file;
  uint32_t firstGid = 1;
  /// Tile size in pixels.
  int tileWidth = 0;
  int tileHeight = 0;
  /// Indexed by local tile id; tiles the tileset says nothing about are default tiles.
  std::vector<MapTile> tiles;
  /// The tileset's "look" property ("night", "castle"...); empty for the day set.
  std::string look;
};

struct MapObject {
  int id = 0;
  std::string name;
  /// The object's class: a template of the scene or a loadable object; empty for a plain object.
  std::string type;
  /// Tiled's values: pixels, y pointing down, degrees clockwise.
  float x = 0, y = 0, width = 0, height = 0, rotation = 0;
  bool point = false;
  /// Global tile id (flip flags masked off) of a tile object, 0 for other objects.
  uint32_t gid = 0;
  bool flipX = false;
  std::vector<MapProperty> properties;
};

struct MapLayer {
  enum class Kind { Tiles, Objects, Group, Image };
  Kind kind = Kind::Tiles;
  std::string name;
  int id = 0;
  /// Pixel offset of the layer (and of every layer it holds), y pointing down.
  float offsetX = 0, offsetY = 0;
  std::vector<MapProperty> properties;
  /// Tile layers: size in tiles and the global ids row by row from the top-left (0 = empty).
  int width = 0, height = 0;
  std::vector<uint32_t> cells;
  /// Set bit per cell whose tile is flipped horizontally.
  std::vector<bool> flippedX;
  /// Object layers.
  std::vector<MapObject> objects;
  /// Group layers.
  std::vector<MapLayer> layers;
  /// Image layers: the sprite drawn (the stem of the image file), how far it follows the view (1 as
  /// the level, 0 fixed to the screen; Tiled's parallax factor, group factors multiplied in), whether
  /// it repeats across and down, and its opacity 0..1 (group opacities multiplied in).
  std::string image;
  float parallaxX = 1, parallaxY = 1;
  bool repeatX = false, repeatY = false;
  float opacity = 1;

  const MapProperty* property(const std::string& name) const;
};

struct TiledMap {
  /// The .tmj file as named when it was read; every error starts with it.
  std::string file;
  /// Size in tiles and tile size in pixels.
  int width = 0, height = 0;
  int tileWidth = 0, tileHeight = 0;
  float pixelsPerUnit = 16;
  std::vector<MapProperty> properties;
  std::vector<MapTileset> tilesets;
  std::vector<MapLayer> layers;
  /// Map pixel where every parallax factor shifts nothing (Tiled's parallax origin).
  float parallaxOriginX = 0, parallaxOriginY = 0;
  /// The look its sprites are drawn in: the map property "look", else the first tileset's look.
  std::string look;

  /// The tile of a global id (flip flags masked off); nullptr when no tileset holds it.
  const MapTile* tile(uint32_t gid) const;
  /// Tile size in world units.
  Vec2 tileSize() const {
    return {static_cast<float>(tileWidth) / pixelsPerUnit, static_cast<float>(tileHeight) / pixelsPerUnit};
  }
  /// A map pixel position (y down from the top) as a level position (y up from the bottom).
  Vec2 toWorld(float px, float py) const {
    const float mapHeight = static_cast<float>(height) * static_cast<float>(tileHeight);
    return {px / pixelsPerUnit, (mapHeight - py) / pixelsPerUnit};
  }
  /// A pixel offset (y down) as a world offset (y up).
  Vec2 offsetToWorld(float dx, float dy) const { return {dx / pixelsPerUnit, -dy / pixelsPerUnit}; }
};

/// Reads and checks a map with its tilesets and templates; throws SceneError. The tilesets and
/// templates it names must lie inside `root` (the assets folder).
TiledMap loadTiledMap(const std::string& file, const std::string& root);
/// The same from text already read (`file` names it and anchors relative tileset paths); an empty
/// `root` is the map's own folder.
TiledMap parseTiledMap(const std::string& text, const std::string& file, const std::string& root = "");

/// The last part of a path without its last extension, as std::filesystem::path::stem gives it ("." and
/// ".." and names starting with their only dot keep it); the picture names of image tiles and backdrops.
std::string fileStem(std::string_view path);

}  // namespace tw
