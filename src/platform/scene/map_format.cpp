/*
 * Parses Tiled's JSON into a TiledMap, plain data that creates no scene objects. parseTiledMap
 * hands the tree to MapReader, which reads the map's size, properties and tilesets, then its
 * layers, and last checks the references between objects. Tilesets have to come before layers,
 * since every tile id is looked up among them as it is read. Values are fetched through Reader,
 * which checks kind and range and knows the place to name in a SceneError. Cells and objects are
 * counted as they are read, so an oversized map is refused during parsing.
 */
#include "platform/scene/map_format.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

#include "platform/scene/asset_paths.h"
#include "platform/scene/json_drop.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// The top bits of a tile id say how the tile is turned and the rest is the id: 0x80000005 is tile
// 5 mirrored left to right.
constexpr uint32_t kFlipX = 0x80000000u;
constexpr uint32_t kFlipY = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;
constexpr uint32_t kFlipHex = 0x10000000u;  // hexagonal maps only; masked like the others
// Masking these away leaves the low 28 bits, the id that tilesets are searched with.
constexpr uint32_t kFlags = kFlipX | kFlipY | kFlipDiagonal | kFlipHex;

// Bounds on what a small file may ask for. A map is outside data like a scene: its numbers stay in the
// range scene numbers have, and the tiles and objects it makes fit one load's budget, counted before
// anything is built.
constexpr double kLargestMapNumber = 1e6;       // pixels or degrees, either way
constexpr int kLargestTileSide = 4096;          // pixels
constexpr double kLargestMapSide = 1e6;         // pixels, width x tilewidth and height x tileheight
// 1,048,576 cells: a single layer of 1024x1024 just fits.
constexpr size_t kMostMapCells = 1u << 20;      // cells of every tile layer together
// 65,536 tiles, so the largest tile id is 65,535.
constexpr size_t kMostTilesetTiles = 1u << 16;  // tiles one tileset may describe
constexpr float kFewestPixelsPerUnit = 1.0f / 64.0f;
constexpr float kMostPixelsPerUnit = 4096.0f;

std::string inQuotes(const std::string& s) {
  return "\"" + s + "\"";
}

// The loaders' reading: size and nesting bounded, every failure naming the file.
Json parseJsonFile(const std::string& file) {
  // The tw:: is needed: a bare name would find this function itself and recurse without end.
  return tw::parseJsonFile(file);
}

// Reads map data with the context of every message: "map.tmj: layer "Ground": object 3 "Goomba"".
class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  // Being noreturn, it lets callers use a value right after the check, as member() does with its
  // pointer.
  [[noreturn]] void fail(const std::string& what) const { throw SceneError(where() + ": " + what); }
  /// A part of this one ("layer "Ground"", "tile 12"), for use while this one lives: its whole place
  /// is spelt out only when asked, for a message, though a tileset has a reader for every tile.
  Reader in(std::string part) const { return Reader(this, std::move(part)); }
  // Walks up to the reader without a parent and joins the parts from the outside in. Each parent
  // is held by pointer, so it must still be alive when this runs.
  std::string where() const { return parent_ ? parent_->where() + ": " + where_ : where_; }

  /// The value at `key`, or null when `j` has none (or is not an object).
  static const Json* find(const Json& j, std::string_view key) {
    // Looked up as a view: a key of another length is passed over without reading its letters.
    const auto it = j.find(key);
    // The pointer leads into j and is good only while that tree lives unchanged.
    return it == j.end() ? nullptr : &*it;
  }

  const Json& member(const Json& j, const char* key) const {
    const Json* v = find(j, key);
    if (!v) fail(std::string(key) + ": missing");
    return *v;
  }
  int integer(const Json& j, const char* key) const { return integerOf(member(j, key), key); }
  // The fallback stands in for an absent key only; a value of the wrong kind or range is still an
  // error. The other readers with a fallback keep the same rule.
  int integer(const Json& j, const char* key, int fallback) const {
    const Json* v = find(j, key);
    return v ? integerOf(*v, key) : fallback;
  }
  float number(const Json& j, const char* key, float fallback) const {
    const Json* it = find(j, key);
    if (!it) return fallback;
    if (!it->is_number()) fail(std::string(key) + ": expected a number, found " + quoteForMessage(*it));
    const double v = it->get<double>();
    // Compared as a double, before narrowing to float. The negated form also turns away anything
    // that is not comparable, such as NaN.
    if (!(std::fabs(v) <= kLargestMapNumber))
      fail(std::string(key) + ": number out of range: " + quoteForMessage(*it) + " (at most 1e6 either way)");
    return static_cast<float>(v);
  }
  std::string text(const Json& j, const char* key, const std::string& fallback = "") const {
    const Json* it = find(j, key);
    if (!it) return fallback;
    if (!it->is_string()) fail(std::string(key) + ": expected a string, found " + quoteForMessage(*it));
    return it->get<std::string>();
  }
  bool flag(const Json& j, const char* key, bool fallback) const {
    const Json* it = find(j, key);
    if (!it) return fallback;
    if (!it->is_boolean()) fail(std::string(key) + ": expected true or false, found " + quoteForMessage(*it));
    return it->get<bool>();
  }
  // An absent key gives a shared empty list, so that callers can loop over the reference without a
  // test. Otherwise the reference leads into j.
  const Json& list(const Json& j, const char* key) const {
    static const Json empty = Json::array();
    const Json* it = find(j, key);
    if (!it) return empty;
    if (!it->is_array()) fail(std::string(key) + ": expected a list");
    return *it;
  }

 private:
  Reader(const Reader* parent, std::string part) : parent_(parent), where_(std::move(part)) {}

  int integerOf(const Json& v, const char* key) const {
    if (!v.is_number_integer()) fail(std::string(key) + ": expected an integer, found " + quoteForMessage(v));
    // The JSON library keeps unsigned and signed integers apart, and each is compared in its own
    // type: 4294967295 is refused by the first test instead of wrapping to -1 in the conversion. A
    // value such as 3.5 has already failed above.
    const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{INT32_MAX}
                                             : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
    if (!fits)
      fail(std::string(key) + ": integer out of range: " + quoteForMessage(v) + " (a 32-bit integer)");
    return v.get<int>();
  }

  const Reader* parent_ = nullptr;
  std::string where_;  // the whole place; with a parent, the part this one adds to the parent's
};

// Copies a "properties" list in its order and makes sure that each value is of the kind its type
// promises. Later code relies on this when it looks at the type alone before calling get().
std::vector<MapProperty> readProperties(const Reader& r, const Json& j) {
  std::vector<MapProperty> out;
  for (const Json& p : r.list(j, "properties")) {
    if (!p.is_object())
      r.fail("properties: expected {\"name\", \"type\", \"value\"}, found " + quoteForMessage(p));
    MapProperty prop;
    prop.name = r.text(p, "name");
    const Reader at = r.in("property " + inQuotes(prop.name));
    prop.type = at.text(p, "type", "string");
    // A property without a value keeps a null here, which fails the expectation of every supported
    // type below.
    if (const Json* value = Reader::find(p, "value")) prop.value = *value;
    auto expect = [&](bool ok, const char* what) {
      if (!ok)
        at.fail("a " + prop.type + " property needs " + what + ", found " + quoteForMessage(prop.value));
    };
    if (prop.type == "string" || prop.type == "file" || prop.type == "color")
      expect(prop.value.is_string(), "text");
    else if (prop.type == "int" || prop.type == "object")
      expect(prop.value.is_number_integer(), "a whole number");
    else if (prop.type == "float")
      expect(prop.value.is_number(), "a number");
    else if (prop.type == "bool")
      expect(prop.value.is_boolean(), "true or false");
    else
      at.fail("property type " + inQuotes(prop.type) +
              " is not supported (string, int, float, bool, color, object, file)");
    out.push_back(std::move(prop));
  }
  return out;
}

// The first property of that name wins; null when there is none. The pointer is good while the
// list is not changed.
const MapProperty* findProperty(const std::vector<MapProperty>& list, std::string_view name) {
  for (const MapProperty& p : list)
    if (p.name == name) return &p;
  return nullptr;
}

// --- Tilesets ----------------------------------------------------------------------------------------

void readTiles(MapTileset& set, const Reader& r, const Json& j) {
  // The count may be absent and is then 0; the ids in the list below can still enlarge the table.
  const int count = r.integer(j, "tilecount", 0);
  if (count < 0) r.fail("tilecount: negative");
  if (static_cast<size_t>(count) > kMostTilesetTiles)
    r.fail("tilecount: " + std::to_string(count) + " tiles, at most " + std::to_string(kMostTilesetTiles));
  const Json& tiles = r.list(j, "tiles");
  // Image collections may skip ids, so an id may pass the count: the list is sized once, for the
  // largest id the loop below takes (its tiles would move at every step of growing).
  size_t size = static_cast<size_t>(count);
  // Ids that are missing, of the wrong kind or too large are passed over here and reported by the
  // main loop, which knows how to name them. With a tilecount of 4 and ids 0, 2 and 9, the size
  // becomes 10.
  for (const Json& t : tiles) {
    const Json* id = Reader::find(t, "id");
    if (id && id->is_number_unsigned() && id->get<uint64_t>() < kMostTilesetTiles)
      size = std::max(size, id->get<size_t>() + 1);
  }
  // Tiles without an entry of their own exist too, with default settings: the list holds only
  // tiles that carry something extra, yet any id below the size can be placed in a layer.
  set.tiles.resize(size);
  for (const Json& t : tiles) {
    if (!t.is_object()) r.fail("tiles: expected {\"id\", ...}, found " + quoteForMessage(t));
    const int id = r.integer(t, "id");
    const Reader at = r.in("tile " + std::to_string(id));
    if (id < 0) at.fail("negative tile id");
    // An id may pass the count (see above); not the bound.
    if (static_cast<size_t>(id) >= kMostTilesetTiles)
      at.fail("tile id out of range (at most " + std::to_string(kMostTilesetTiles - 1) + ")");
    MapTile& tile = set.tiles[static_cast<size_t>(id)];
    tile.properties = readProperties(at, t);
    // "class" is preferred and "type" is the older spelling. The fallback is read before the outer
    // call, so a "type" that is not text is an error even beside a good "class".
    tile.type = at.text(t, "class", at.text(t, "type", ""));
    // An image-collection tileset: each tile has its own picture, a sprite of that stem.
    if (Reader::find(t, "image")) tile.sprite = fileStem(at.text(t, "image"));
    // Leaves the target alone when the tile has no such property, so a "sprite" property replaces
    // the name taken from the image and its absence keeps it.
    auto textProperty = [&](const char* name, std::string& into) {
      if (const MapProperty* p = findProperty(tile.properties, name)) {
        if (p->type != "string") at.fail("property " + inQuotes(name) + ": expected a string property");
        into = p->value.get<std::string>();
      }
    };
    textProperty("sprite", tile.sprite);
    // Sprite names are plain names: their animation tables are looked up beside the sprites.
    if (!tile.sprite.empty())
      if (const std::optional<std::string> fault = plainNameFault(tile.sprite))
        at.fail("sprite " + inQuotes(tile.sprite.substr(0, 120)) + ": not a sprite name: " + *fault);
    textProperty("tag", tile.tag);
    textProperty("layer", tile.layer);
    textProperty("sortingLayer", tile.sortingLayer);
    if (const MapProperty* p = findProperty(tile.properties, "solid")) {
      if (p->type != "bool") at.fail("property \"solid\": expected a bool property");
      tile.solid = p->value.get<bool>();
      // Recorded separately from the value, so that solid = false on a tile can override a solid
      // layer.
      tile.hasSolid = true;
    }
  }
}

MapTileset readTileset(const Json& ref, const Reader& mapReader, const fs::path& mapDir,
                       const std::string& mapFile, const std::string& root) {
  MapTileset set;
  // An entry either holds the whole tileset or names a file with "source". Either way firstgid
  // comes from the map's entry, as it says where this map's numbering places the set.
  const int firstGid = mapReader.integer(ref, "firstgid");
  // 0 is the id of an empty cell, so numbering begins at 1.
  if (firstGid < 1) mapReader.fail("tilesets: firstgid must be 1 or more");
  set.firstGid = static_cast<uint32_t>(firstGid);
  // Owns the tree of an external file while j points into it; for an embedded tileset it stays
  // null and j is the map's own entry.
  Json loaded;
  const Json* j = &ref;
  if (Reader::find(ref, "source")) {
    set.file = resolveAssetFile(root, mapDir.string(), mapReader.text(ref, "source"),
                                mapReader.where() + ": tilesets", "source");
    loaded = parseJsonFile(set.file);
    j = &loaded;
  } else {
    set.file = mapFile;
  }
  // Messages about an embedded tileset name the map and the set, those about an external one its
  // file, which is where the designer has to look.
  const Reader r(set.file == mapFile ? mapReader.where() + ": tileset " + inQuotes(ref.value("name", ""))
                                     : set.file);
  if (!j->is_object()) r.fail("expected a tileset object");
  set.name = r.text(*j, "name");
  set.tileWidth = r.integer(*j, "tilewidth");
  set.tileHeight = r.integer(*j, "tileheight");
  readTiles(set, r, *j);
  const std::vector<MapProperty> properties = readProperties(r, *j);
  // A tileset's look is only a default: lookOf uses it when the map has no "look" property.
  if (const MapProperty* look = findProperty(properties, "look")) {
    if (look->type != "string") r.in("property \"look\"").fail("expected a string property");
    set.look = look->value.get<std::string>();
  }
  // The tileset holds copies of everything it needs, so the tree can go now.
  dropJson(loaded);
  return set;
}

// --- Tile data ---------------------------------------------------------------------------------------

std::vector<uint8_t> base64Decode(const std::string& text, const Reader& r) {
  // Built on the first call and shared by later ones: it gives each byte its digit value, or -1
  // when it is no base64 digit. Indexes are cast to unsigned because a plain char may be negative.
  static const auto table = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(digits[i])] = static_cast<int8_t>(i);
    return t;
  }();
  std::vector<uint8_t> out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    // Padding and line breaks carry no bits. The end of the data is worked out from the number of
    // digits left over, not from the = signs.
    if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
    const int8_t v = table[static_cast<uint8_t>(c)];
    if (v < 0) r.fail("data: not base64");
    // Each digit adds six bits, so four make three bytes: "TWFu" has the digits 19, 22, 5, 46 and
    // gives 77, 97, 110.
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<uint8_t>(bits >> 16));
      out.push_back(static_cast<uint8_t>(bits >> 8));
      out.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A short last group has spare low bits that are shifted away: three digits hold 18 bits for two
  // bytes, two digits hold 12 for one. "AQI=" gives 1, 2 and "AQ==" gives 1. A single digit left
  // over is too little for a byte and adds nothing.
  if (count == 3) {
    out.push_back(static_cast<uint8_t>(bits >> 10));
    out.push_back(static_cast<uint8_t>(bits >> 2));
  } else if (count == 2) {
    out.push_back(static_cast<uint8_t>(bits >> 4));
  }
  return out;
}

// zlib and gzip streams both (inflate tells them apart by their header).
std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& in, size_t expected, const Reader& r) {
  // The buffer has exactly the size the map's dimensions call for, so a small stream that unpacks
  // to something huge cannot take more memory than that.
  std::vector<uint8_t> out(expected);
  z_stream z{};
  // 15 is the largest window zlib knows, and adding 32 turns on the detection of the header.
  if (inflateInit2(&z, 15 + 32) != Z_OK) r.fail("data: cannot start decompression");
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // Input and output are both complete in memory, so one call with Z_FINISH has to reach the end
  // of the stream.
  const int status = inflate(&z, Z_FINISH);
  const size_t produced = out.size() - z.avail_out;
  // Released before the check, because fail() throws and would skip it.
  inflateEnd(&z);
  // A stream with too much data cannot reach its end in the buffer, and one with too little ends
  // early; the two tests catch one case each.
  if (status != Z_STREAM_END || produced != expected)
    r.fail("data: compressed data is damaged or of the wrong size");
  return out;
}

// Accepts a list of numbers or base64 text, compressed or not, and returns count raw ids with
// their flip bits still set; readTileLayer takes those apart.
std::vector<uint32_t> readCells(const Reader& r, const Json& j, size_t count) {
  const Json& data = r.member(j, "data");
  std::vector<uint32_t> cells;
  cells.reserve(count);
  if (const auto* ids = data.get_ptr<const Json::array_t*>()) {
    for (const Json& v : *ids) {
      // The pointer is null unless the number is stored as unsigned, so negative numbers,
      // fractions and text are refused.
      const auto* id = v.get_ptr<const Json::number_unsigned_t*>();
      if (!id) r.fail("data: expected tile ids, found " + quoteForMessage(v));
      cells.push_back(static_cast<uint32_t>(*id));
    }
  } else if (data.is_string()) {
    // Without an "encoding" the data should have been a list, so text falls through to the error.
    const std::string encoding = r.text(j, "encoding", "csv");
    if (encoding != "base64") r.fail("encoding " + inQuotes(encoding) + ": expected base64 for text data");
    const std::string compression = r.text(j, "compression", "");
    std::vector<uint8_t> bytes = base64Decode(data.get<std::string>(), r);
    if (compression == "zlib" || compression == "gzip")
      bytes = inflateAll(bytes, count * 4, r);
    else if (!compression.empty())
      r.fail("compression " + inQuotes(compression) + " is not supported (zlib, gzip or none)");
    // Each cell takes four bytes. Checked before the loop, which indexes up to count * 4 - 1.
    if (bytes.size() != count * 4) r.fail("data: expected " + std::to_string(count) + " tiles");
    // The bytes are in little-endian order whatever the machine: 05 00 00 80 becomes 0x80000005,
    // tile 5 mirrored.
    for (size_t i = 0; i < count; ++i)
      cells.push_back(static_cast<uint32_t>(bytes[i * 4]) | static_cast<uint32_t>(bytes[i * 4 + 1]) << 8 |
                      static_cast<uint32_t>(bytes[i * 4 + 2]) << 16 |
                      static_cast<uint32_t>(bytes[i * 4 + 3]) << 24);
  } else {
    r.fail("data: expected a list of tile ids or base64 text");
  }
  // Needed for the list form, whose length nothing has checked yet.
  if (cells.size() != count)
    r.fail("data: expected " + std::to_string(count) + " tiles (width x height), found " +
           std::to_string(cells.size()));
  return cells;
}

// --- The map -----------------------------------------------------------------------------------------

class MapReader {
 public:
  MapReader(TiledMap& map, fs::path dir, std::string root)
      : map_(map), dir_(std::move(dir)), root_(std::move(root)) {}

  void read(const Json& j) {
    // The caller must have set the file name in the map before read(), as every message starts
    // with it.
    const Reader r(map_.file);
    if (!j.is_object()) r.fail("expected a map object");
    if (r.text(j, "type", "map") != "map") r.fail("type: expected \"map\"");
    const std::string orientation = r.text(j, "orientation", "orthogonal");
    if (orientation != "orthogonal")
      r.fail("orientation " + inQuotes(orientation) + ": only orthogonal maps can be loaded");
    if (r.flag(j, "infinite", false))
      r.fail("infinite: only finite maps can be loaded (untick Infinite in the map properties)");
    map_.width = r.integer(j, "width");
    map_.height = r.integer(j, "height");
    map_.tileWidth = r.integer(j, "tilewidth");
    map_.tileHeight = r.integer(j, "tileheight");
    // Later steps multiply by these sizes and divide by the layer's width, so zero and negative
    // values end here.
    if (map_.width <= 0 || map_.height <= 0 || map_.tileWidth <= 0 || map_.tileHeight <= 0)
      r.fail("width, height, tilewidth and tileheight must be positive");
    if (map_.tileWidth > kLargestTileSide || map_.tileHeight > kLargestTileSide)
      r.fail("tilewidth and tileheight: at most " + std::to_string(kLargestTileSide) + " pixels");
    // Multiplied as doubles, since the product of two ints could overflow. 62,500 tiles of 16
    // pixels make exactly 1e6 and pass; one more is refused.
    if (static_cast<double>(map_.width) * map_.tileWidth > kLargestMapSide ||
        static_cast<double>(map_.height) * map_.tileHeight > kLargestMapSide)
      r.fail("width and height: the map may be at most 1e6 pixels wide and high");
    map_.properties = readProperties(r, j);
    // By default a tile is one unit wide. With a property of 32, tiles of 16 pixels become half a
    // unit.
    map_.pixelsPerUnit = static_cast<float>(map_.tileWidth);
    if (const MapProperty* p = findProperty(map_.properties, "pixelsPerUnit")) {
      // A value that is no number becomes 0, which is out of range, so both mistakes end in the
      // same message.
      const double v = p->value.is_number() ? p->value.get<double>() : 0.0;
      if (!(v >= kFewestPixelsPerUnit && v <= kMostPixelsPerUnit))
        r.in("property \"pixelsPerUnit\"")
            .fail("expected a number from 1/64 to 4096, found " + quoteForMessage(p->value));
      map_.pixelsPerUnit = static_cast<float>(v);
    }
    map_.parallaxOriginX = r.number(j, "parallaxoriginx", 0);
    map_.parallaxOriginY = r.number(j, "parallaxoriginy", 0);
    for (const Json& t : r.list(j, "tilesets"))
      map_.tilesets.push_back(readTileset(t, r, dir_, map_.file, root_));
    map_.look = lookOf(r);
    const Inherited top;
    for (const Json& l : r.list(j, "layers"))
      if (std::optional<MapLayer> layer = readLayer(r, l, top)) map_.layers.push_back(std::move(*layer));
    // Comes last because a property may refer to an object that stands later in the file, even in
    // another layer.
    checkReferences(r);
  }

 private:
  // What a group hands down to the layers inside it: Tiled multiplies these.
  struct Inherited {
    float parallaxX = 1, parallaxY = 1, opacity = 1;
  };

  // The map's own property wins; otherwise the first tileset, in the map's order, whose look is
  // not empty.
  std::string lookOf(const Reader& r) const {
    if (const MapProperty* p = findProperty(map_.properties, "look")) {
      if (p->type != "string") r.in("property \"look\"").fail("expected a string property");
      return p->value.get<std::string>();
    }
    for (const MapTileset& set : map_.tilesets)
      if (!set.look.empty()) return set.look;
    return "";
  }

  // Nothing for a hidden image layer: it is the designer's tracing paper.
  std::optional<MapLayer> readLayer(const Reader& parent, const Json& j, const Inherited& from) {
    MapLayer layer;
    // Read through the parent, because this layer's reader needs the name for its place.
    layer.name = parent.text(j, "name");
    const Reader r = parent.in("layer " + inQuotes(layer.name));
    layer.id = r.integer(j, "id", 0);
    layer.offsetX = r.number(j, "offsetx", 0);
    layer.offsetY = r.number(j, "offsety", 0);
    layer.properties = readProperties(r, j);
    // Factors multiply down the tree: an image layer at 0.5 inside a group at 0.5 moves at 0.25.
    // The check below uses the product, so a tile layer at 1 in a group at 0.5 is refused, while
    // one at 2 in the same group comes out at 1 and passes.
    const Inherited mine{from.parallaxX * r.number(j, "parallaxx", 1),
                         from.parallaxY * r.number(j, "parallaxy", 1),
                         from.opacity * r.number(j, "opacity", 1)};
    const std::string type = r.text(j, "type");
    if (type == "imagelayer") {
      // Tested before the picture is read, so a hidden image layer may name any file at all.
      // Layers of other types are loaded whether visible or not.
      if (!r.flag(j, "visible", true)) return std::nullopt;
      readImageLayer(layer, r, j, mine);
      return layer;
    }
    // The level collides where it is drawn: only backdrops may drift behind it.
    if (type != "group" && (mine.parallaxX != 1 || mine.parallaxY != 1))
      r.fail("parallax factor " + std::to_string(mine.parallaxX) + ", " + std::to_string(mine.parallaxY) +
             ": only image layers (backdrops) may have a parallax factor other than 1");
    if (type == "tilelayer") {
      readTileLayer(layer, r, j);
    } else if (type == "objectgroup") {
      layer.kind = MapLayer::Kind::Objects;
      for (const Json& o : r.list(j, "objects")) layer.objects.push_back(readObject(r, o));
    } else if (type == "group") {
      layer.kind = MapLayer::Kind::Group;
      for (const Json& l : r.list(j, "layers"))
        if (std::optional<MapLayer> inner = readLayer(r, l, mine)) layer.layers.push_back(std::move(*inner));
    } else {
      r.fail("type " + inQuotes(type) + ": unknown layer type");
    }
    return layer;
  }

  // A backdrop: its picture is a sprite of ours, named by the image file's stem, as image-collection
  // tiles are.
  void readImageLayer(MapLayer& layer, const Reader& r, const Json& j, const Inherited& mine) {
    layer.kind = MapLayer::Kind::Image;
    layer.image = fileStem(r.text(j, "image"));
    if (layer.image.empty()) r.fail("image: missing (choose the backdrop's picture)");
    // The name is cut to 120 characters to keep the message readable.
    if (const std::optional<std::string> fault = plainNameFault(layer.image))
      r.fail("image " + inQuotes(layer.image.substr(0, 120)) + ": not a sprite name: " + *fault);
    layer.parallaxX = mine.parallaxX;
    layer.parallaxY = mine.parallaxY;
    // An opacity outside the range is brought back to 0 or 1 instead of being refused, and only
    // after the groups' factors are in.
    layer.opacity = std::clamp(mine.opacity, 0.0f, 1.0f);
    layer.repeatX = r.flag(j, "repeatx", false);
    layer.repeatY = r.flag(j, "repeaty", false);
  }

  void readTileLayer(MapLayer& layer, const Reader& r, const Json& j) {
    layer.kind = MapLayer::Kind::Tiles;
    layer.width = r.integer(j, "width");
    layer.height = r.integer(j, "height");
    // Equal to the map's size, the layer's sides are known to be positive and bounded, which the
    // count and the divisions below depend on.
    if (layer.width != map_.width || layer.height != map_.height)
      r.fail("size " + std::to_string(layer.width) + "x" + std::to_string(layer.height) +
             " differs from the map's");
    const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    // The sum runs over all tile layers, and it is checked before readCells reserves memory for
    // this one.
    cells_ += count;
    if (cells_ > kMostMapCells)
      r.fail("the tile layers hold more than " + std::to_string(kMostMapCells) + " cells together");
    layer.cells = readCells(r, j, count);
    layer.flippedX.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t raw = layer.cells[i];
      if (raw == 0) continue;
      const int column = static_cast<int>(i % static_cast<size_t>(layer.width));
      const int row = static_cast<int>(i / static_cast<size_t>(layer.width));
      // The place is written out only for a message: a layer may hold a million tiles.
      auto at = [&] {
        return r.in("tile at column " + std::to_string(column) + ", row " + std::to_string(row));
      };
      // Mirroring left to right is the one flip the map can carry; a rotated tile has the diagonal
      // bit set.
      if (raw & (kFlipY | kFlipDiagonal)) at().fail("tiles flipped vertically or rotated are not supported");
      // The flag is kept apart before it is stripped: 0x80000007 becomes cell 7 with flippedX
      // true.
      layer.flippedX[i] = (raw & kFlipX) != 0;
      layer.cells[i] = raw & ~kFlags;
      // MapBuilder uses the tile of every filled cell without a null test and depends on this
      // check.
      if (!map_.tile(layer.cells[i]))
        at().fail("tile id " + std::to_string(layer.cells[i]) + " is outside every tileset");
      // Counted here instead of through countObject, so that no place text is made for tiles
      // within the limit. Once over it, countObject does nothing but fail.
      if (++objects_ > kMaxObjectsPerLoad) countObject(at());
    }
  }

  // Every tile and object becomes a scene object: a map that would make more than a load may is
  // refused here, before any is built.
  void countObject(const Reader& at) {
    // The first test is for readTileLayer, which has already counted its tile; any other caller
    // gets its object counted by the second.
    if (objects_ > kMaxObjectsPerLoad || ++objects_ > kMaxObjectsPerLoad)
      at.fail("the map makes more than " + std::to_string(kMaxObjectsPerLoad) + " tiles and objects");
  }

  MapObject readObject(const Reader& layerReader, const Json& given) {
    if (!given.is_object()) layerReader.fail("objects: expected an object, found " + quoteForMessage(given));
    // Counted before the template file is opened, so the number of files read is bounded as well.
    countObject(layerReader);
    // Only an object made from a template needs a tree of its own.
    const bool fromTemplate = Reader::find(given, "template") != nullptr;
    // Declared out here because j refers to it until the object is complete.
    Json merged;
    if (fromTemplate) merged = withTemplate(layerReader, given);
    const Json& j = fromTemplate ? merged : given;
    MapObject o;
    o.id = layerReader.integer(j, "id");
    o.name = layerReader.text(j, "name");
    const Reader r = layerReader.in("object " + std::to_string(o.id) + " " + inQuotes(o.name));
    // Ids must be unique over the whole map, not just the layer: object properties refer to them
    // and MapBuilder's table is keyed by them.
    if (!ids_.insert(o.id).second) r.fail("a second object with this id");
    // Tiled 1.8 writes the class as "type"; later versions write "class".
    o.type = r.text(j, "class", r.text(j, "type"));
    o.x = r.number(j, "x", 0);
    o.y = r.number(j, "y", 0);
    o.width = r.number(j, "width", 0);
    o.height = r.number(j, "height", 0);
    o.rotation = r.number(j, "rotation", 0);
    o.point = r.flag(j, "point", false);
    // With a gid the object is a picture of a tile. Its id goes through the same steps as a
    // cell's: refuse unsupported flips, keep the mirror bit, strip the flags, check the tilesets.
    if (const Json* gid = Reader::find(j, "gid")) {
      const Json& g = *gid;
      if (!g.is_number_unsigned()) r.fail("gid: expected a tile id");
      const uint32_t raw = g.get<uint32_t>();
      if (raw & (kFlipY | kFlipDiagonal)) r.fail("tile objects flipped vertically are not supported");
      o.flipX = (raw & kFlipX) != 0;
      o.gid = raw & ~kFlags;
      if (!map_.tile(o.gid)) r.fail("tile id " + std::to_string(o.gid) + " is outside every tileset");
    }
    o.properties = readProperties(r, j);
    // The place is stored as text because the readers it is made from are gone when
    // checkReferences needs it.
    objectsAt_.push_back({r.where(), o.id});
    return o;
  }

  // A Tiled template (.tj): the map object holds only what differs from it.
  Json withTemplate(const Reader& r, const Json& given) {
    const std::string name =
        resolveAssetFile(root_, dir_.string(), r.text(given, "template"), r.where(), "template");
    const fs::path file = name;
    const Json t = parseJsonFile(name);
    const Reader tr(name);
    if (!t.is_object() || !t.contains("object") || !t["object"].is_object())
      tr.fail("expected {\"object\": ...}");
    // Starts from the template's object and lays the map's keys over it, so position, id and
    // whatever else the map states win.
    Json merged = t["object"];
    for (const auto& [key, value] : given.items())
      if (key != "properties" && key != "template") merged[key] = value;
    // Properties merge by name, the map's winning.
    Json props = merged.value("properties", Json::array());
    // With speed 3 in the template and speed 5 in the map, the entry keeps its place in the list
    // and gets the map's value; names only the map has are added at the end.
    for (const Json& p : given.value("properties", Json::array())) {
      bool replaced = false;
      for (Json& q : props)
        if (q.value("name", "") == p.value("name", "")) {
          q = p;
          replaced = true;
        }
      if (!replaced) props.push_back(p);
    }
    merged["properties"] = props;
    // A template's tile id counts in the template's own tileset reference: find it among the map's.
    if (t["object"].contains("gid") && !t["object"]["gid"].is_number_unsigned())
      tr.fail("object: gid: expected a tile id");
    // Only a gid that came from the template needs translating; one given in the map already uses
    // the map's numbering.
    if (t["object"].contains("gid") && !given.contains("gid") && t.contains("tileset")) {
      // The template names its tileset relative to its own folder: "../sets/a.tsj" from
      // "maps/objects" becomes "maps/sets/a.tsj", which is then compared as a path with the map's
      // tilesets.
      const fs::path source = (file.parent_path() / tr.text(t["tileset"], "source")).lexically_normal();
      // The tile's number within its tileset: gid 5 with firstgid 1 is local tile 4, and in a map
      // where that tileset starts at 101 it becomes 105.
      const uint32_t local = (t["object"]["gid"].get<uint32_t>() & ~kFlags) -
                             static_cast<uint32_t>(tr.integer(t["tileset"], "firstgid"));
      bool found = false;
      for (const MapTileset& set : map_.tilesets)
        if (fs::path(set.file) == source) {
          merged["gid"] = set.firstGid + local;
          found = true;
        }
      if (!found) tr.fail("its tileset " + inQuotes(source.string()) + " is not one of the map's");
    }
    return merged;
  }

  void checkReferences(const Reader&) const {
    // A lambda cannot call itself by name, so it receives itself as an argument to go down into
    // groups.
    auto check = [&](const MapLayer& layer, auto&& self) -> void {
      for (const MapLayer& inner : layer.layers) self(inner, self);
      for (size_t i = 0; i < layer.objects.size(); ++i) {
        const MapObject& o = layer.objects[i];
        for (const MapProperty& p : o.properties) {
          if (p.type != "object") continue;
          const int id = p.value.get<int>();
          // 0 stands for "no object" and is allowed; any other id must be among those read from
          // the layers.
          if (id != 0 && !ids_.count(id))
            Reader(whereOf(o.id))
                .in("property " + inQuotes(p.name))
                .fail("refers to object " + std::to_string(id) + ", which the map does not have");
        }
      }
    };
    for (const MapLayer& layer : map_.layers) check(layer, check);
  }

  // A plain search through the objects is enough, as it runs only when a message is needed.
  std::string whereOf(int id) const {
    for (const auto& [where, objectId] : objectsAt_)
      if (objectId == id) return where;
    return map_.file;
  }

  TiledMap& map_;
  fs::path dir_;
  std::string root_;
  // Cells of all tile layers so far, empty ones included.
  size_t cells_ = 0;
  // Filled cells and map objects together, against the limit of one load.
  size_t objects_ = 0;
  std::set<int> ids_;
  std::vector<std::pair<std::string, int>> objectsAt_;
};

}  // namespace

const MapProperty* MapLayer::property(const std::string& n) const {
  return findProperty(properties, n);
}

// Gives null for an empty cell, an id below every tileset and an id past its tileset's end. With
// sets starting at 1 and 101, gid 105 is local tile 4 of the second. The pointer is good while the
// map's tilesets stay unchanged.
const MapTile* TiledMap::tile(uint32_t gid) const {
  // Callers may pass an id with its flip bits still on.
  gid &= ~kFlags;
  if (gid == 0) return nullptr;
  // Tilesets are sorted by firstgid in every map Tiled writes; the last one starting at or below wins.
  const MapTileset* owner = nullptr;
  for (const MapTileset& set : tilesets)
    if (set.firstGid <= gid && (!owner || set.firstGid > owner->firstGid)) owner = &set;
  if (!owner) return nullptr;
  const uint32_t local = gid - owner->firstGid;
  // The id belongs to the nearest set below it and to no other: if that one starts at 1 with 50
  // tiles and the next at 101, gid 60 is in a gap and has no tile.
  if (local >= owner->tiles.size()) return nullptr;
  return &owner->tiles[local];
}

TiledMap parseTiledMap(const std::string& text, const std::string& file, const std::string& root) {
  Json j = parseJsonText(text, file);
  TiledMap map;
  map.file = file;
  const fs::path parent = fs::path(file).parent_path();
  // A bare file name has no parent folder, so the current one is used for finding tilesets and
  // templates.
  const fs::path dir = parent.empty() ? fs::path(".") : parent;
  // Without a root given, the map's own folder serves as one.
  MapReader(map, dir, root.empty() ? dir.string() : root).read(j);
  dropJson(j);
  return map;
}

// Drops the folders and the last extension: "art/sky.far.png" gives "sky.far". A name whose only
// dot comes first, such as ".hidden", stays whole, and a path ending in a slash gives an empty
// name.
std::string fileStem(std::string_view path) {
  // Found in the text itself: a path object would split the whole path into parts to give its last.
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Without this, the last dot of ".." would be taken for the start of an extension and leave ".".
  if (name == "." || name == "..") return std::string(name);
  const size_t dot = name.rfind('.');
  return std::string(dot == 0 || dot == std::string_view::npos ? name : name.substr(0, dot));
}

TiledMap loadTiledMap(const std::string& file, const std::string& root) {
  return parseTiledMap(readTextFile(file), file, root);
}

}  // namespace tw
