// Levels from Tiled maps: tiles into seamless ground, objects into copies with their properties,
// references between objects, the one y flip, and the messages of broken maps.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "core/test_components.h"
#include "memory_peak.h"
#include "platform/core/builtins.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"
#include "platform/scene/map_format.h"
#include "platform/scene/scene_error.h"
#include "platform/services/preferences.h"
#include "scene_physics/scene_physics_util.h"
#include "temp_folder.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using scene_test::ContactLog;

// The join works only while TW_FIXTURES_DIR expands to a string literal, since neighbouring
// literals are joined at compile time.
const std::string kMaps = TW_FIXTURES_DIR "/maps";

// Built on the first call and shared by every runtime in these tests. It is never deleted, so the
// returned reference holds until the process ends.
const ComponentRegistry& mapRegistry() {
  static const ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    registerPlatformComponents(*r);
    // The names given here are the ones scene files and map properties use: "Recorder.count" in a
    // map finds its component by the first part.
    r->add<Recorder>("Recorder");
    r->add<Singleton>("Singleton");
    r->add<ContactLog>("ContactLog");
    return r;
  }();
  return *registry;
}

// Tests that write or change files pass their own temporary folder as `assets`; the others read
// the fixtures. Systems are installed before any scene is loaded.
std::unique_ptr<Runtime> mapRuntime(const std::string& assets = kMaps) {
  auto rt = std::make_unique<Runtime>(mapRegistry(), RuntimeConfig{assets}, makeMemoryPreferences());
  installSystems(*rt);
  return rt;
}

class MapScene : public ::testing::Test {
 protected:
  // The static pointer outlasts a test, so one left by an earlier test would look like a live
  // object here.
  void SetUp() override { Singleton::instance = nullptr; }
  // The runtime goes first: whatever its objects do to the static while they are destroyed is over
  // before it is cleared.
  void TearDown() override {
    rt.reset();
    Singleton::instance = nullptr;
  }
  // Throws instead of returning null, so a wrong path fails the test with the path in the message
  // and callers can use the result unchecked.
  GameObject& at(const std::string& path) {
    GameObject* o = rt->findByPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  // Empty until the test body makes it. References from at() point to objects it owns, so do not
  // use them after it is reset or after a load that removes those objects.
  std::unique_ptr<Runtime> rt;
};

// The runner is pushed once and then left alone. A seam between two tiles would show either as
// lost speed or as a contact whose normal is not straight up, so both are checked after every
// tick.
TEST_F(MapScene, ARunnerSlidesAcrossFiftyMapTilesOnOneSurfaceWithoutASideContact) {
  rt = mapRuntime();
  rt->loadSceneNow("slide");
  GameObject& runner = at("Runner");
  auto& body = *runner.getComponent<RigidBody2D>();
  ContactLog& log = *runner.getComponent<ContactLog>();
  // Tiles carry the tileset's tag and layer.
  GameObject& first = at("Ground/Tile 0,0");
  EXPECT_TRUE(first.tagIs("Platform"));
  EXPECT_EQ(first.layer(), 8);
  EXPECT_TRUE(first.getComponent<BoxCollider2D>()->mergeable);
  // Contacts logged during these steps come before the first `before` below: their normals are not
  // checked, but they count among the named tiles.
  scene_test::runSteps(*rt, 20);
  body.setVelocity({6, 0});
  // The frame limit ends a run that gets stuck; the position check after the loop then reports it.
  // The loop aims for 48.5 and the check asks for 48, which leaves half a unit of slack.
  for (int frame = 0; frame < 600 && runner.position().x < 48.5f; ++frame) {
    // The log only grows, so the entries from this index on are the ones this tick added.
    const size_t before = log.entries.size();
    rt->tick(scene_test::kStep);
    // The velocity was set once, so a hit on a tile's edge would not be made good later. The small
    // tolerance is for float rounding.
    ASSERT_GE(body.velocity().x, 6.0f - 1e-4f) << "slowed at x=" << runner.position().x;
    for (size_t k = before; k < log.entries.size(); ++k) {
      // Only the normals of contacts that begin or last matter here; an ending one is passed over.
      if (log.entries[k].phase == "end") continue;
      ASSERT_EQ(log.entries[k].normal, Vec2(0, 1)) << "side contact at x=" << runner.position().x;
    }
  }
  EXPECT_GT(runner.position().x, 48.0f);
  // The set drops repeats, as one tile can be logged many times. Were the merged ground reported
  // as one body, the set would hold a single name; 45 of fifty leaves room for tiles at either end
  // that the runner never touches.
  std::set<std::string> named;
  for (const ContactLog::Entry& e : log.entries) named.insert(e.other);
  EXPECT_GE(named.size(), 45u) << "contacts name the tile under the runner";
}

TEST_F(MapScene, ObjectsAreCopiesOfTheirClassWithTypedPropertiesAndReferences) {
  rt = mapRuntime();
  rt->loadSceneNow("objects");
  GameObject& a = at("Things/Crate A");
  GameObject& b = at("Things/Crate B");
  auto* ra = a.getComponent<Recorder>();
  EXPECT_EQ(ra->count, 7);
  EXPECT_FLOAT_EQ(ra->speed, 2.5f);
  EXPECT_TRUE(ra->flag);
  EXPECT_EQ(ra->label, "hello");
  EXPECT_EQ(ra->offset, Vec2(1, 2));
  // Only bit 8 is set, so the value is 256: a layer's number is its bit position in the mask.
  EXPECT_EQ(ra->mask.bits, 1u << 8);
  EXPECT_TRUE(a.tagIs("Enemy"));
  // An alpha byte of 128 becomes 128 / 255, about 0.502, and not exactly one half.
  const Color tint = a.getComponent<SpriteRenderer>()->color;
  EXPECT_FLOAT_EQ(tint.r, 1.0f);
  EXPECT_FLOAT_EQ(tint.g, 0.0f);
  EXPECT_NEAR(tint.a, 128.0f / 255.0f, 1e-6f);
  // The crate's own count is 7 while its child's is 3: a map property sets the component on the
  // object itself and does not reach down to the same component on a child.
  EXPECT_EQ(a.findChild("Lid")->getComponent<Recorder>()->count, 3);
  // References: to another map object, to that object's component, and from the scene into the map.
  EXPECT_EQ(ra->target.get(), &b);
  // The same kind of map reference fills a component field with the target's component, where an
  // object field gets the object.
  EXPECT_EQ(ra->peer.get(), b.getComponent<Recorder>());
  EXPECT_EQ(at("Scene Thing").getComponent<Recorder>()->target.get(), &a);
  // The map's references into the scene, and each copy's own reference into itself.
  auto* rb = b.getComponent<Recorder>();
  ASSERT_EQ(rb->targets.size(), 2u);
  EXPECT_EQ(rb->targets[0].get(), &at("Scene Thing"));
  EXPECT_EQ(rb->targets[1].get(), &at("Things/Top Left"));
  // This must be B's own Lid. A copy whose inner references were not redirected would point at the
  // template's child or at another crate's.
  EXPECT_EQ(rb->target.get(), b.findChild("Lid"));
  // Crate A has "hello" in this field, so a value set on one copy must not show up in another.
  EXPECT_EQ(rb->label, "crate");
  // A Tiled template's values, with the map object's own winning.
  GameObject& fromTemplate = at("Things/Template Crate");
  EXPECT_EQ(fromTemplate.getComponent<Recorder>()->count, 5);
  EXPECT_EQ(fromTemplate.getComponent<Recorder>()->label, "from the map");
  EXPECT_EQ(fromTemplate.position(), Vec3(6, 9, 0));
  // A tile object without class is a picture of its tile at the object's size.
  auto* bush = at("Things/Bush").getComponent<SpriteRenderer>();
  // Stops the test here, because the lines below go through the pointer.
  ASSERT_NE(bush, nullptr);
  EXPECT_EQ(bush->sprite->name, "bush");
  // Sizes are in level units: at 16 pixels a unit, 2 by 1 is 32 by 16 pixels.
  EXPECT_EQ(bush->size, Vec2(2, 1));
  EXPECT_EQ(bush->sortingLayerName, "Background");
  // A tile object from a tileset of object pictures, without a class of its own, is of its tile's
  // class, as the editor shows it: a copy of it, placed by its centre.
  GameObject& pictured = at("Things/Pictured Crate");
  EXPECT_NE(pictured.getComponent<Recorder>(), nullptr);
  EXPECT_EQ(pictured.position(), Vec3(7.5f, 0.5f, 0));
}

TEST_F(MapScene, TheMapsTopLeftIsTheLevelsTopLeftAndTilesKeepTheirCells) {
  rt = mapRuntime();
  rt->loadSceneNow("objects");
  // The map is 8 x 10 tiles of 16 pixels: the level spans (0, 0) to (8, 10).
  EXPECT_EQ(at("Things/Top Left").position(), Vec3(0.5f, 9.5f, 0));
  // Level y is 10 minus the pixel y over 16. Pixel (0, 0) gives (0, 10), and a point at pixel (8,
  // 8) gives (0.5, 9.5).
  EXPECT_EQ(at("Things/Corner").position(), Vec3(0, 10, 0));
  EXPECT_EQ(at("Things/Crate A").position(), Vec3(2.5f, 7.5f, 0));
  EXPECT_EQ(at("Things/Crate B").position(), Vec3(4, 7, 0));
  EXPECT_EQ(at("Things/Bush").position(), Vec3(6, 0.5f, 0));
  // Tile names count columns from the left and rows from the bottom, and a tile sits at its cell's
  // centre: "Tile c,r" is at (c + 0.5, r + 0.5). So row 9 is the map's top row.
  EXPECT_EQ(at("Ground/Tile 0,9").position(), Vec3(0.5f, 9.5f, 0));
  EXPECT_EQ(at("Ground/Tile 7,0").position(), Vec3(7.5f, 0.5f, 0));
  // The layer's friction is its tiles'.
  EXPECT_EQ(at("Ground/Tile 7,0").getComponent<BoxCollider2D>()->friction, 0.5f);
  // A tile the tileset marks not solid has no collider; a flipped one draws mirrored.
  GameObject& bush = at("Ground/Tile 6,0");
  EXPECT_EQ(bush.getComponent<BoxCollider2D>(), nullptr);
  EXPECT_TRUE(bush.getComponent<SpriteRenderer>()->flipX);
  EXPECT_EQ(bush.getComponent<SpriteRenderer>()->sortingLayerName, "Background");
}

// Picture names come from image paths as the file system library names a path's stem.
TEST(MapFormat, FileStemsAreTheFileSystemsStems) {
  // The list leans on the edge cases: a trailing slash leaves an empty stem, ".hidden" is all stem
  // because its dot comes first, "y.tar.gz" loses only its last suffix, and "." and ".." stay
  // whole.
  for (const char* path : {"../tilesets/objects/coin.png",
                           "coin.png",
                           "coin",
                           "a.b.c",
                           "dir/",
                           "dir//",
                           "/",
                           "",
                           "a/.hidden",
                           "a/.x",
                           "a/..",
                           "a/.",
                           "..",
                           ".",
                           "a/..x",
                           "a/b.",
                           "x/y.tar.gz",
                           "back\\slash.png",
                           "//net/pic.png",
                           "a/./b.png"}) {
    SCOPED_TRACE(path);
    // The expected value is computed and not written out, so platform rules, such as whether a
    // backslash separates folders, come from the library.
    EXPECT_EQ(fileStem(path), std::filesystem::path(path).stem().string());
  }
}

TEST(MapFormat, Base64AndCompressedLayersReadLikePlainOnes) {
  // A 4 x 2 layer holding 1 2 0 3 / 0 0 1 1, as Tiled writes it three ways.
  const std::string head = R"({"width": 4, "height": 2, "tilewidth": 16, "tileheight": 16,
    "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, "tilecount": 3}],
    "layers": [{"type": "tilelayer", "name": "L", "width": 4, "height": 2, )";
  // Row by row from the top, 0 being an empty cell. The head's tileset starts at 1 and has 3
  // tiles, so ids 1 to 3 are all covered.
  const std::vector<uint32_t> want{1, 2, 0, 3, 0, 0, 1, 1};
  for (
      const std::string& data : {
          std::string(R"("data": [1, 2, 0, 3, 0, 0, 1, 1])"),
          std::string(R"("encoding": "base64", "data": "AQAAAAIAAAAAAAAAAwAAAAAAAAAAAAAAAQAAAAEAAAA=")"),
          std::string(
              R"("encoding": "base64", "compression": "zlib", "data": "eJxjZGBgYGKAAGYGBGCEYgAAwAAJ")"),
          std::string(
              R"("encoding": "base64", "compression": "gzip", "data": "H4sIAAAAAAACA2NkYGBgYoAAZgYEYIRiAAyABDAgAAAA")"),
      }) {
    // The head stops inside the layer object; this tail closes the layer, the list of layers and
    // the map.
    const TiledMap map = parseTiledMap(head + data + "}]}", "inline.tmj");
    EXPECT_EQ(map.layers.at(0).cells, want) << data;
  }
}

// Broken maps: each case breaks one thing in a good map and expects the message to name it.
struct Broken {
  // Also becomes the test's name through brokenName(), so two cases must still differ once their
  // punctuation is replaced.
  const char* what;
  // Edits a good map in place, so a case states only what it breaks.
  std::function<void(Json&)> breakIt;
  // A part of the expected message, not all of it: some cases leave out the start or the end.
  const char* message;
};

// Returned by value, so each caller edits its own copy. The cases reach into it by position: layer
// 0 is the ground, layer 1 the objects, and object A's properties are the count and then the
// reference to object 2.
Json goodMap() {
  return Json::parse(R"({
    "type": "map", "orientation": "orthogonal", "infinite": false, "width": 3, "height": 2,
    "tilewidth": 16, "tileheight": 16,
    "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, "tilecount": 1,
                  "tiles": [{"id": 0, "properties": [{"name": "layer", "type": "string", "value": "Ground"}]}]}],
    "layers": [
      {"type": "tilelayer", "id": 1, "name": "Ground", "width": 3, "height": 2, "data": [0, 0, 0, 1, 1, 1]},
      {"type": "objectgroup", "id": 2, "name": "Things", "objects": [
        {"id": 1, "name": "A", "type": "Crate", "x": 8, "y": 8, "width": 0, "height": 0, "point": true,
         "properties": [{"name": "Recorder.count", "type": "int", "value": 2},
                        {"name": "Recorder.target", "type": "object", "value": 2}]},
        {"id": 2, "name": "B", "type": "", "x": 24, "y": 8, "width": 0, "height": 0, "point": true}]}]})");
}

// Refers into `map`, so it does not survive a change to the list of layers or objects. It relies
// on the object layer being at index 1.
Json& firstObject(Json& map) {
  return map["layers"][1]["objects"][0];
}

// The map made `side` x `side` tiles, its ground layer every one `tile` as zlib data (a tiny file), or
// none when `tile` is 0.
void resize(Json& map, int side, uint32_t tile) {
  // Map and layer change together, or the size mismatch would be reported first. Side 2000 gives
  // 4,000,000 cells, over the limit of 1,048,576; side 1000 gives 1,000,000, which passes it and
  // meets the limit of 20,000 made tiles instead. Rows 0 to 19 use those up, so the first tile of
  // row 20 is named.
  map["width"] = map["height"] = side;
  Json& ground = map["layers"][0];
  ground["width"] = ground["height"] = side;
  ground["encoding"] = "base64";
  ground["compression"] = "zlib";
  ground["data"] = "";  // an empty layer is refused before its data is read
  if (tile == 0) return;
  const std::vector<uint32_t> cells(static_cast<size_t>(side) * static_cast<size_t>(side), tile);
  // The worst-case length, needed before packing. compress() then overwrites it with the real
  // length, so the loop below goes by packedSize and not by packed.size().
  uLongf packedSize = compressBound(static_cast<uLong>(cells.size() * 4));
  std::vector<Bytef> packed(packedSize);
  // The cells go in as they lie in memory, 4 bytes each, which on a little-endian machine is the
  // byte order Tiled uses.
  compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(cells.data()),
           static_cast<uLong>(cells.size() * 4));
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < packedSize; i += 3) {
    // Three bytes make 24 bits, read out as four digits of 6 bits. Bytes 77, 97, 110 give 19, 22,
    // 5, 46, which is "TWFu". Bytes past the end count as zero.
    const uint32_t n = static_cast<uint32_t>(packed[i]) << 16 |
                       (i + 1 < packedSize ? static_cast<uint32_t>(packed[i + 1]) << 8 : 0u) |
                       (i + 2 < packedSize ? static_cast<uint32_t>(packed[i + 2]) : 0u);
    text += digits[n >> 18 & 63];
    text += digits[n >> 12 & 63];
    // One byte left over gives two digits and "==", two bytes give three digits and "=", so the
    // text length stays a multiple of four.
    text += i + 1 < packedSize ? digits[n >> 6 & 63] : '=';
    text += i + 2 < packedSize ? digits[n & 63] : '=';
  }
  ground["data"] = text;
}
// In goodMap() index 0 is "Recorder.count" and index 1 is "Recorder.target".
Json& property(Json& map, size_t i) {
  return firstObject(map)["properties"][i];
}

const std::vector<Broken>& brokenMaps() {
  static const std::vector<Broken> cases = {
      {"not orthogonal", [](Json& m) { m["orientation"] = "isometric"; },
       R"(bad.tmj: orientation "isometric": only orthogonal maps can be loaded)"},
      {"infinite", [](Json& m) { m["infinite"] = true; },
       "bad.tmj: infinite: only finite maps can be loaded"},
      {"tile outside every tileset", [](Json& m) { m["layers"][0]["data"][1] = 7; },
       R"(bad.tmj: layer "Ground": tile at column 1, row 0: tile id 7 is outside every tileset)"},
      {"layer of another size", [](Json& m) { m["layers"][0]["width"] = 2; },
       R"(bad.tmj: layer "Ground": size 2x2 differs from the map's)"},
      {"unknown type", [](Json& m) { firstObject(m)["type"] = "Barrel"; },
       R"(bad.tmj: layer "Things": object 1 "A": class "Barrel": unknown type)"},
      {"unknown field", [](Json& m) { property(m, 0)["name"] = "Recorder.cuont"; },
       R"(bad.tmj: layer "Things": object 1 "A": property "Recorder.cuont": unknown property: Recorder has no field "cuont")"},
      {"component the object lacks", [](Json& m) { property(m, 0)["name"] = "Enemy.speed"; },
       R"(bad.tmj: layer "Things": object 1 "A": property "Enemy.speed": unknown property: "Things/A" has no Enemy)"},
      {"read-only state", [](Json& m) { property(m, 0)["name"] = "Recorder.pings"; },
       R"(property "Recorder.pings": unknown property: Recorder.pings is read-only state)"},
      {"plain name that is no setting", [](Json& m) { property(m, 0)["name"] = "speed"; },
       R"(bad.tmj: layer "Things": object 1 "A": property "speed": unknown property)"},
      {"wrong property type",
       [](Json& m) {
         // Type and value change together, so the property is sound in itself and only the field
         // can refuse it. The case that changes the value alone is caught earlier, as a value
         // unlike its declared type.
         property(m, 0)["type"] = "string";
         property(m, 0)["value"] = "many";
       },
       R"(bad.tmj: layer "Things": object 1 "A": property "Recorder.count": wrong type for this field (a string property): expected an integer, found "many")"},
      {"reference to a missing object", [](Json& m) { property(m, 1)["value"] = 42; },
       R"(bad.tmj: layer "Things": object 1 "A": property "Recorder.target": refers to object 42, which the map does not have)"},
      {"property value unlike its type", [](Json& m) { property(m, 0)["value"] = "two"; },
       R"(bad.tmj: layer "Things": object 1 "A": property "Recorder.count": a int property needs a whole number, found "two")"},
      {"unsupported property type", [](Json& m) { property(m, 0)["type"] = "class"; },
       R"(property "Recorder.count": property type "class" is not supported)"},
      {"missing tileset file",
       [](Json& m) {
         // Swaps the inline tileset for a reference to a file. The expected text is short because
         // it checks only that the tileset is named, not why the file could not be read.
         m["tilesets"][0] = Json{{"firstgid", 1}, {"source", "gone.tsj"}};
       },
       "bad.tmj: tileset"},
      {"two objects with one id", [](Json& m) { m["layers"][1]["objects"][1]["id"] = 1; },
       R"(bad.tmj: layer "Things": object 1 "B": a second object with this id)"},
      {"friction below zero",
       [](Json& m) {
         // The good ground layer has no properties, so the whole list is made here.
         m["layers"][0]["properties"] =
             Json::array({{{"name", "friction"}, {"type", "float"}, {"value", -1}}});
       },
       R"(bad.tmj: layer "Ground": property "friction": expected 0 or more, found -1)"},
      {"unknown physics layer on a tile",
       [](Json& m) { m["tilesets"][0]["tiles"][0]["properties"][0]["value"] = "Lava"; },
       R"(bad.tmj: layer "Ground": tile id 1: the project defines no layer "Lava")"},
      // Hostile maps: numbers a body cannot stand on, files that ask for more than a level needs, and
      // names that would lead outside the assets folder.
      {"position beyond a float", [](Json& m) { firstObject(m)["x"] = 1e39; },
       R"(bad.tmj: layer "Things": object 1 "A": x: number out of range)"},
      {"rotation beyond a float", [](Json& m) { firstObject(m)["rotation"] = 1e39; },
       R"(bad.tmj: layer "Things": object 1 "A": rotation: number out of range)"},
      {"tile object four billion pixels wide", [](Json& m) { firstObject(m)["width"] = 4294967296.0; },
       R"(bad.tmj: layer "Things": object 1 "A": width: number out of range)"},
      {"almost no pixels a unit",
       [](Json& m) {
         // Still above zero as a float, so a check for a positive number would let it through; the
         // lower bound of 1/64 refuses it.
         m["properties"] = Json::array({{{"name", "pixelsPerUnit"}, {"type", "float"}, {"value", 1e-44}}});
       },
       R"(bad.tmj: property "pixelsPerUnit": expected a number from 1/64 to 4096)"},
      {"text property of 100,000 nested lists",
       [](Json& m) {
         // The brackets sit inside a string, so the map file itself is not deeply nested. The
         // depth only matters if the text is parsed as a value for the field.
         property(m, 0) = {{"name", "Recorder.count"},
                           {"type", "string"},
                           {"value", std::string(100000, '[') + std::string(100000, ']')}};
       },
       R"(bad.tmj: layer "Things": object 1 "A": property "Recorder.count": wrong type for this field (a string property): expected an integer)"},
      {"tileset of a hundred million tiles", [](Json& m) { m["tilesets"][0]["tilecount"] = 100000000; },
       R"(bad.tmj: tileset "t": tilecount: 100000000 tiles, at most 65536)"},
      {"tile id near the end of int", [](Json& m) { m["tilesets"][0]["tiles"][0]["id"] = 2147483646; },
       R"(bad.tmj: tileset "t": tile 2147483646: tile id out of range)"},
      {"zlib layer of 2000 x 2000 solid tiles", [](Json& m) { resize(m, 2000, 1); },
       R"(bad.tmj: layer "Ground": the tile layers hold more than 1048576 cells together)"},
      {"zlib layer of 1000 x 1000 solid tiles", [](Json& m) { resize(m, 1000, 1); },
       R"(bad.tmj: layer "Ground": tile at column 0, row 20: the map makes more than 20000 tiles and objects)"},
      {"20000 x 20000 empty tiles", [](Json& m) { resize(m, 20000, 0); },
       R"(bad.tmj: layer "Ground": the tile layers hold more than 1048576 cells together)"},
      {"class name of 5,000 characters", [](Json& m) { firstObject(m)["type"] = std::string(5000, 'c'); },
       R"(bad.tmj: layer "Things": object 1 "A": class "cccc)"},
      {"class name holding a NUL", [](Json& m) { firstObject(m)["type"] = std::string("Cr\0ate", 6); },
       R"(bad.tmj: layer "Things": object 1 "A": class)"},
      {"tileset from an absolute path",
       [](Json& m) {
         m["tilesets"][0] = Json{{"firstgid", 1}, {"source", "/etc/hostname"}};
       },
       R"(bad.tmj: tilesets: source "/etc/hostname": not allowed: an absolute path)"},
      {"tileset from the standard input",
       [](Json& m) {
         m["tilesets"][0] = Json{{"firstgid", 1}, {"source", "/dev/stdin"}};
       },
       R"(bad.tmj: tilesets: source "/dev/stdin": not allowed: an absolute path)"},
      {"tileset from outside the assets",
       [](Json& m) {
         // The map lies in the "maps" folder, so one ".." still ends inside the assets, as paths
         // like "../tilesets" need. The second one leaves them.
         m["tilesets"][0] = Json{{"firstgid", 1}, {"source", "../../outside.tsj"}};
       },
       R"(bad.tmj: tilesets: source "../../outside.tsj": not allowed: it leads outside the assets folder)"},
      {"tileset that is a FIFO",
       [](Json& m) {
         // The name is a plain one inside the assets, so the path rules let it pass and the kind
         // of file must be checked before reading.
         m["tilesets"][0] = Json{{"firstgid", 1}, {"source", "pipe.tsj"}};
       },
       "pipe.tsj is not a regular file"},
      {"template from outside the assets", [](Json& m) { firstObject(m)["template"] = "../../t.tj"; },
       R"(bad.tmj: layer "Things": template "../../t.tj": not allowed: it leads outside the assets folder)"},
      {"sprite name leading outside",
       [](Json& m) {
         // Added after the tile's existing "layer" property, which stays valid, so the sprite name
         // is the only thing wrong.
         m["tilesets"][0]["tiles"][0]["properties"].push_back(
             {{"name", "sprite"}, {"type", "string"}, {"value", "../../secret"}});
       },
       R"(bad.tmj: tileset "t": tile 0: sprite "../../secret": not a sprite name)"},
      {"parallax on a tile layer", [](Json& m) { m["layers"][0]["parallaxx"] = 0.5; },
       R"(bad.tmj: layer "Ground": parallax factor 0.500000, 1.000000: only image layers (backdrops))"},
      {"parallax handed down to an object layer",
       [](Json& m) {
         // The object layer has no factor of its own; it gets the group's 0.5 for y, and x stays
         // at 1. The message names both layers, outer one first.
         m["layers"][1] =
             Json{{"type", "group"}, {"name", "Far"}, {"parallaxy", 0.5}, {"layers", {m["layers"][1]}}};
       },
       R"(bad.tmj: layer "Far": layer "Things": parallax factor 1.000000, 0.500000)"},
      {"backdrop without a picture",
       [](Json& m) {
         m["layers"].push_back({{"type", "imagelayer"}, {"name", "Sky"}, {"image", ""}});
       },
       R"(bad.tmj: layer "Sky": image: missing)"},
  };
  return cases;
}

// Keeps no runtime of its own, unlike MapScene, so the test clears the static itself and holds its
// runtimes as locals.
class BrokenMap : public ::testing::TestWithParam<Broken> {};

// Each case first loads the good map from a fresh folder, then breaks it, writes it over the same
// file and loads it with a second runtime. The refusal must come as a SceneError; another
// exception type is not caught and fails the test.
TEST_P(BrokenMap, IsRefusedWithAMessageNamingMapLayerObjectAndProperty) {
  Singleton::instance = nullptr;
  const fs::path dir = testing_support::freshTestFolder();
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "maps");
  fs::copy_file(kMaps + "/project.json", dir / "project.json");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // it is loaded. Crate has only a Recorder, which the cases about a missing component and an
  // unknown class rely on.
  std::ofstream(dir / "scenes" / "bad.json") << R"({"map": "bad.tmj", "templates": [
      {"name": "Crate", "components": [{"type": "Recorder"}]}], "objects": []})";
  Json map = goodMap();
  {
    std::ofstream(dir / "maps" / "bad.tmj") << map.dump();
    auto rt = mapRuntime(dir.string());
    // Without this, a setup that could not load at all might be taken for a correct refusal.
    ASSERT_NO_THROW(rt->loadSceneNow("bad")) << "the unbroken map loads";
  }
  GetParam().breakIt(map);
  std::ofstream(dir / "maps" / "bad.tmj") << map.dump();
  ASSERT_EQ(::mkfifo((dir / "maps" / "pipe.tsj").c_str(), 0600), 0);  // would block a reader for ever
  auto rt = mapRuntime(dir.string());
  const auto begin = std::chrono::steady_clock::now();
  // Taken after the map was broken and written, so the buffers resize() used are in the baseline
  // and only the load is measured.
  const size_t memory = testing_support::peakMemoryBytes();
  try {
    rt->loadSceneNow("bad");
    ADD_FAILURE() << GetParam().what << ": loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    // The message must carry the full path, while the cases list only the file name, since the
    // folder differs from run to run.
    EXPECT_NE(std::string(e.what()).find((dir / "maps" / "bad.tmj").string()), std::string::npos) << e.what();
  }
  // A refusal costs next to nothing, however much the file asked for (generous bounds: not a benchmark).
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
  // 256 MiB. The 20000 x 20000 layer would need 1.6 GB at 4 bytes a cell, so setting aside its
  // cells before checking the size would show.
  EXPECT_LT(testing_support::peakMemoryBytes() - memory, size_t{256} << 20);
}

// Test names may hold only letters, digits and underscores, so "tileset that is a FIFO" becomes
// "tileset_that_is_a_FIFO".
std::string brokenName(const ::testing::TestParamInfo<Broken>& info) {
  std::string name = info.param.what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Maps, BrokenMap, ::testing::ValuesIn(brokenMaps()), brokenName);

// Image layers are backdrops: they reach the frame's draw list with their place, drift and repeat,
// they make no level object, and a hidden one is left out. The terrain tileset's look comes along.
TEST_F(MapScene, BackdropsAndTheLookReachTheDrawListAndNotTheLevel) {
  const fs::path dir = testing_support::freshTestFolder();
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "maps");
  fs::copy_file(kMaps + "/project.json", dir / "project.json");
  std::ofstream(dir / "scenes" / "night.json") << R"({"map": "night.tmj", "templates": [
      {"name": "Crate", "components": [{"type": "Recorder"}]}], "objects": [
      {"name": "Camera", "position": [1, 1, -10], "components": [{"type": "Camera"}]}]})";
  std::ofstream(dir / "scenes" / "plain.json") << R"({"objects": []})";
  Json map = goodMap();
  map["tilesets"][0]["properties"] = Json::parse(R"([{"name": "look", "type": "string", "value": "night"}])");
  // 16 pixels make an origin of 1 unit in x. No y is given, so it stays at the map's top, which is
  // 2 in level units.
  map["parallaxoriginx"] = 16;
  // The group goes in front, which moves the ground layer to index 1 and the objects to 2.
  map["layers"].insert(map["layers"].begin(), Json::parse(R"(
      {"type": "group", "name": "Far", "offsetx": 8, "offsety": -4, "parallaxx": 0.5, "opacity": 0.5, "layers": [
        {"type": "imagelayer", "name": "Sky", "image": "../tilesets/backdrops/night_sky.png",
         "offsetx": 8, "offsety": 4, "parallaxx": 0.5, "repeatx": true},
        {"type": "imagelayer", "name": "Tracing", "image": "sketch.png", "visible": false}]})"));
  std::ofstream(dir / "maps" / "night.tmj") << map.dump();
  rt = mapRuntime(dir.string());
  rt->loadSceneNow("night");
  EXPECT_EQ(rt->findByPath("Far"), nullptr);
  EXPECT_EQ(rt->findByPath("Sky"), nullptr);
  // Shows that the level was built, so the two null results above do not come from an empty scene.
  EXPECT_NE(rt->findByPath("Ground/Tile 0,0"), nullptr);
  rt->tick(1.0 / 60);
  DrawList list;
  collectWorld(*rt, list);
  EXPECT_EQ(list.look, "night");
  // The hidden layer must not be counted, and the index below needs one entry.
  ASSERT_EQ(list.backdrops.size(), 1u);
  const DrawBackdrop& sky = list.backdrops[0];
  // The sprite is named by the stem of the image path, without folder or suffix.
  EXPECT_EQ(sky.sprite, "night_sky");
  // Offsets add up (16, 0) px: x 1 unit, y at the map's top (2 tiles high).
  EXPECT_FLOAT_EQ(sky.topLeft.x, 1.0f);
  EXPECT_FLOAT_EQ(sky.topLeft.y, 2.0f);
  EXPECT_FLOAT_EQ(sky.unitsPerPixel, 1.0f / 16.0f);
  EXPECT_FLOAT_EQ(sky.parallax.x, 0.25f);  // the group's factor times its own
  // Neither the group nor the layer sets a y factor, so both count as 1.
  EXPECT_FLOAT_EQ(sky.parallax.y, 1.0f);
  EXPECT_FLOAT_EQ(sky.origin.x, 1.0f);
  EXPECT_FLOAT_EQ(sky.origin.y, 2.0f);
  EXPECT_TRUE(sky.repeatX);
  EXPECT_FALSE(sky.repeatY);
  // The layer gives no opacity, so the group's 0.5 passes to it unchanged.
  EXPECT_FLOAT_EQ(sky.opacity, 0.5f);
  // A scene without a map has no scenery left over from the last one.
  rt->loadSceneNow("plain");
  // The same list is filled again on purpose: look and backdrops from the first call must be
  // cleared, not added to.
  collectWorld(*rt, list);
  EXPECT_EQ(list.look, "");
  EXPECT_TRUE(list.backdrops.empty());
}

// What F5 does in the window: the scene and its map again from disk, the run-long objects kept.
TEST_F(MapScene, ReloadingTheSceneReadsTheChangedMapAndKeepsRunLongObjects) {
  const fs::path dir = testing_support::freshTestFolder();
  fs::create_directories(dir / "scenes");
  fs::copy_file(kMaps + "/project.json", dir / "project.json");
  // Creates the target folder itself. Without a recursive option it copies the files directly
  // inside and no subfolders.
  fs::copy(kMaps + "/maps", dir / "maps");
  fs::copy_file(kMaps + "/scenes/objects.json", dir / "scenes" / "objects.json");
  rt = mapRuntime(dir.string());
  rt->loadSceneNow("objects");
  // Kept only to compare addresses after the reload.
  Singleton* keeper = Singleton::instance;
  ASSERT_NE(keeper, nullptr);
  // The cell must be empty first, or finding the tile later would prove nothing.
  EXPECT_EQ(rt->findByPath("Ground/Tile 3,3"), nullptr);

  Json map = Json::parse(std::ifstream(dir / "maps" / "objects.tmj"));
  // Cells are stored row by row, 8 to a row, so this is index 51. With 10 rows, row 6 from the top
  // is 10 - 1 - 6 = 3 from the bottom.
  map["layers"][0]["data"][6 * 8 + 3] = 1;  // row 6 from the top is row 3 from the bottom
  std::ofstream(dir / "maps" / "objects.tmj") << map.dump();
  // The same scene name on the same runtime: a map remembered from the first load would lack the
  // new tile.
  rt->loadSceneNow(rt->activeScene());
  EXPECT_NE(rt->findByPath("Ground/Tile 3,3"), nullptr);
  EXPECT_EQ(Singleton::instance, keeper);
  // The same pointer alone would not rule out a second one made by the reload; the count does.
  EXPECT_EQ(rt->findAll<Singleton>().size(), 1u);
}

}  // namespace
}  // namespace tw::test
