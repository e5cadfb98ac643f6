/*
 * Builds the scene's objects from a parsed TiledMap in two phases. build() walks the layers
 * recursively, creates and places an object for each tile and map object, and checks each dotted
 * property name against real components before queueing it in pending_. applyProperties() later
 * feeds that queue to the field codecs, with a MapLoadContext that finds map objects through
 * objects_, so a property may refer to an object built after its own. The queue and map_ hold
 * pointers into the TiledMap and to live components, so the map must stay alive and unchanged
 * until applyProperties() returns.
 */
#include "platform/scene/map_builder.h"

#include <cmath>
#include <optional>

#include "platform/core/runtime.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"
#include "platform/scene/asset_store.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"

namespace tw {

namespace {

std::string inQuotes(const std::string& s) {
  return "\"" + s + "\"";
}

// A property's value in the form the field codecs read. Object references become {"mapObject": id},
// which only the map's own load context resolves.
Json fieldValue(const MapProperty& p) {
  if (p.type == "object") {
    // Id 0 means "no object" and becomes null, which resolveObject turns into nullptr; id 7
    // becomes {"mapObject": 7}.
    const int id = p.value.get<int>();
    return id == 0 ? Json(nullptr) : Json{{"mapObject", id}};
  }
  if (p.type == "color") {
    // Tiled writes #AARRGGBB (or #RRGGBB); the codec reads #RRGGBBAA.
    const std::string s = p.value.get<std::string>();
    if (s.size() == 9 && s[0] == '#') {
      // "#80FF0000" gives the six digits from index 3, "FF0000", then the two from index 1, "80":
      // "#FF000080".
      std::string rgba = "#";
      rgba.append(s, 3, 6).append(s, 1, 2);
      return rgba;
    }
    return s;
  }
  return p.value;
}

}  // namespace

// References in map properties: other map objects by id, scene objects by path.
class MapLoadContext : public LoadContext {
 public:
  MapLoadContext(MapBuilder& builder, SceneLoader& loader, Runtime& rt)
      : builder_(builder), loader_(loader), rt_(rt) {}

  // Null clears the reference, {"mapObject": id} goes to the builder's id table, and a plain
  // string is a scene path. An unknown path throws, while an id missing from the table gives
  // nullptr: for properties of type object the map parser has already refused ids the map does not
  // have.
  GameObject* resolveObject(const Json& v) override {
    if (v.is_null()) return nullptr;
    if (v.is_object() && v.contains("mapObject")) return builder_.objectOf(v["mapObject"].get<int>());
    if (v.is_string()) {
      GameObject* o = loader_.resolvePath(v.get<std::string>());
      if (!o) throw FieldError("no object at path " + inQuotes(v.get<std::string>()));
      return o;
    }
    throw FieldError("expected an object reference, found " + v.dump());
  }
  // Resolves the object first, then takes its first live component that passes the caller's test.
  // A null reference stays null, but an object without a fitting component is an error.
  Component* resolveComponent(const Json& v, bool (*test)(const Component*), const char*) override {
    GameObject* o = resolveObject(v);
    if (!o) return nullptr;
    for (const auto& c : o->components())
      if (c->alive() && test(c.get())) return c.get();
    throw FieldError(inQuotes(o->path()) + " has no component of the field's type");
  }
  const Sprite* sprite(const std::string& name) override { return rt_.assets().sprite(name); }
  const AudioClip* clip(const std::string& name) override { return rt_.assets().clip(name); }
  int layer(const std::string& name) override { return rt_.settings().layer(name); }

 private:
  MapBuilder& builder_;
  SceneLoader& loader_;
  Runtime& rt_;
};

namespace {

// Backdrops are scenery (scenery.h), not level objects: an image layer, or a group of nothing else,
// makes no object.
bool onlyBackdrops(const MapLayer& layer) {
  if (layer.kind == MapLayer::Kind::Image) return true;
  // An empty group is not a backdrop and still gets its object; a group counts as one only when
  // everything below it, at any depth, is an image layer.
  if (layer.kind != MapLayer::Kind::Group || layer.layers.empty()) return false;
  for (const MapLayer& inner : layer.layers)
    if (!onlyBackdrops(inner)) return false;
  return true;
}

}  // namespace

MapBuilder::MapBuilder(SceneLoader& loader) : loader_(loader), rt_(loader.rt_) {}

// Knows only the objects of object layers, entered by buildObject; tiles and layers have no entry.
// The table is complete once build() has returned.
GameObject* MapBuilder::objectOf(int id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

// Each top layer is added to the loader's batch after its whole subtree has been created.
void MapBuilder::build(const TiledMap& map) {
  map_ = &map;
  for (const MapLayer& layer : map.layers)
    if (!onlyBackdrops(layer)) loader_.batchRoots_.push_back(&buildLayer(layer, nullptr, map.file));
}

// A negative number from the settings means an unknown name. Turning it into an error here keeps
// negative layers from reaching setLayer and tells the designer where the name was written.
int MapBuilder::layerNumber(const std::string& name, const std::string& where) const {
  const int layer = rt_.settings().layer(name);
  if (layer < 0) throw SceneError(where + ": the project defines no layer " + inQuotes(name));
  return layer;
}

// The place text grows with the nesting, as in "map.tmj: layer "A": layer "B"". The offset is set
// as a local position, so a layer inside a group is shifted by its own offset and by the group's.
GameObject& MapBuilder::buildLayer(const MapLayer& layer, GameObject* parent, const std::string& mapWhere) {
  const std::string where = mapWhere + ": layer " + inQuotes(layer.name);
  GameObject& root = rt_.createObject(layer.name, parent);
  const Vec2 offset = map_->offsetToWorld(layer.offsetX, layer.offsetY);
  if (offset != Vec2()) root.setLocalPosition(Vec3(offset.x, offset.y, 0));
  switch (layer.kind) {
    case MapLayer::Kind::Tiles:
      buildTiles(layer, root, where);
      break;
    case MapLayer::Kind::Objects:
      for (const MapObject& o : layer.objects) buildObject(o, root, where);
      break;
    case MapLayer::Kind::Group:
      for (const MapLayer& inner : layer.layers)
        if (!onlyBackdrops(inner)) buildLayer(inner, &root, where);
      break;
    case MapLayer::Kind::Image:
      break;  // never built (onlyBackdrops)
  }
  return root;
}

// Reads the layer-wide defaults first, refusing properties of the wrong type, then makes one child
// for each cell that is not empty. Where both the tile and the layer give a value the tile's wins;
// sorting order and friction come from the layer alone.
void MapBuilder::buildTiles(const MapLayer& layer, GameObject& root, const std::string& where) {
  auto text = [&](const char* name, const std::string& fallback) {
    const MapProperty* p = layer.property(name);
    if (!p) return fallback;
    if (p->type != "string")
      throw SceneError(where + ": property " + inQuotes(name) + ": expected a string property");
    return p->value.get<std::string>();
  };
  const std::string tag = text("tag", "");
  const std::string physicsLayer = text("layer", "");
  const std::string sortingLayer = text("sortingLayer", "Default");
  int32_t sortingOrder = 0;
  if (const MapProperty* p = layer.property("sortingOrder")) {
    if (p->type != "int") throw SceneError(where + ": property \"sortingOrder\": expected an int property");
    sortingOrder = p->value.get<int32_t>();
  }
  // Tiles collide unless the layer or the tile itself says otherwise.
  bool solid = true;
  if (const MapProperty* p = layer.property("solid")) {
    if (p->type != "bool") throw SceneError(where + ": property \"solid\": expected a bool property");
    solid = p->value.get<bool>();
  }
  // Bodies slide on the ground unless both sides have friction: the ground's comes from its layer.
  float friction = 0.0f;
  if (const MapProperty* p = layer.property("friction")) {
    // A whole number is accepted too, so a friction of 1 may be an int property.
    if (p->type != "float" && p->type != "int")
      throw SceneError(where + ": property \"friction\": expected a float property");
    friction = p->value.get<float>();
    if (!(friction >= 0.0f))
      throw SceneError(where + ": property \"friction\": expected 0 or more, found " + p->value.dump());
  }
  const Vec2 size = map_->tileSize();
  std::unordered_map<uint32_t, TileKind> kinds;  // looked up once per tile of the tileset
  for (int row = 0; row < layer.height; ++row) {
    for (int column = 0; column < layer.width; ++column) {
      // Cells lie row by row from the top: with a width of 10, row 2 and column 3 is cell 23. The
      // casts come before the multiplication so that it is not done in int.
      const size_t cell =
          static_cast<size_t>(row) * static_cast<size_t>(layer.width) + static_cast<size_t>(column);
      const uint32_t gid = layer.cells[cell];
      if (gid == 0) continue;
      auto [it, fresh] = kinds.try_emplace(gid);
      TileKind& kind = it->second;
      if (fresh) {
        // The parser refuses cells whose id is outside every tileset, so this is never null for a
        // map it produced.
        kind.tile = map_->tile(gid);
        // -1 records that neither tile nor layer names a physics layer, and the object then keeps
        // the one it was created with. The lookup runs only for tiles the layer really uses.
        const std::string name = kind.tile->layer.empty() ? physicsLayer : kind.tile->layer;
        kind.layer = name.empty() ? -1 : layerNumber(name, where + ": tile id " + std::to_string(gid));
        kind.sprite = kind.tile->sprite.empty() ? nullptr : rt_.assets().sprite(kind.tile->sprite);
      }
      const MapTile& tile = *kind.tile;
      // The map counts rows from the top and the level from the bottom: in a map 20 high, row 0
      // becomes 19 and row 19 becomes 0.
      const int levelRow = map_->height - 1 - row;
      GameObject& o =
          rt_.createObject("Tile " + std::to_string(column) + "," + std::to_string(levelRow), &root);
      // Half a cell is added to reach the centre: column 3 of 16-pixel tiles gives x = 3.5 * 16 =
      // 56 map pixels.
      const Vec2 at = map_->toWorld((static_cast<float>(column) + 0.5f) * static_cast<float>(map_->tileWidth),
                                    (static_cast<float>(row) + 0.5f) * static_cast<float>(map_->tileHeight));
      o.setLocalPosition(Vec3(at.x, at.y, 0));
      const std::string& tileTag = tile.tag.empty() ? tag : tile.tag;
      if (!tileTag.empty()) o.setTag(tileTag);
      if (kind.layer >= 0) o.setLayer(kind.layer);
      // hasSolid tells a tile marked solid = false from one that says nothing: the first stays
      // open even in a solid layer, the second follows the layer.
      if (tile.hasSolid ? tile.solid : solid) {
        auto* box = o.addComponent<BoxCollider2D>();
        box->size = size;
        box->friction = friction;
        box->mergeable = true;
      }
      if (kind.sprite) {
        auto* sprite = o.addComponent<SpriteRenderer>();
        // The cast undoes the const void* of TileKind, which was filled from a const Sprite*
        // above.
        sprite->sprite = static_cast<const Sprite*>(kind.sprite);
        sprite->size = size;
        sprite->sortingLayerName = tile.sortingLayer.empty() ? sortingLayer : tile.sortingLayer;
        sprite->sortingOrder = sortingOrder;
        // Mirroring belongs to the cell, not to the kind: the same tile may appear both ways round
        // in one layer.
        sprite->flipX = layer.flippedX[cell];
      }
    }
  }
}

// The order matters: the object is copied or created first, so that the map's name, position and
// properties land on top of what the template brought.
void MapBuilder::buildObject(const MapObject& object, GameObject& root, const std::string& layerWhere) {
  const std::string where =
      layerWhere + ": object " + std::to_string(object.id) + " " + inQuotes(object.name);
  GameObject* o = nullptr;
  // A tile object from the tileset of object pictures takes its tile's class unless it has its own.
  const MapTile* tile = object.gid != 0 ? map_->tile(object.gid) : nullptr;
  // Both branches name an existing string, so the reference copies nothing and lives as long as
  // the map.
  const std::string& type = object.type.empty() && tile ? tile->type : object.type;
  if (!type.empty()) {
    const GameObject* source = loader_.findTemplate(type);
    if (!source)
      throw SceneError(where + ": class " + inQuotes(type) +
                       ": unknown type (no template of the scene, no loadable object of that name)");
    o = &loader_.copyTree(*source, &root, nullptr);
  } else {
    // The id makes a distinct default name, replaced below when the designer gave one.
    o = &rt_.createObject("Object " + std::to_string(object.id), &root);
    if (tile) {
      auto* sprite = o->addComponent<SpriteRenderer>();
      if (!tile->sprite.empty()) sprite->sprite = rt_.assets().sprite(tile->sprite);
      // The size comes from the object, which may be scaled in the editor, not from the tile: 32
      // pixels at 16 pixels per unit is 2 units.
      sprite->size = Vec2(object.width / map_->pixelsPerUnit, object.height / map_->pixelsPerUnit);
      sprite->flipX = object.flipX;
      if (!tile->sortingLayer.empty()) sprite->sortingLayerName = tile->sortingLayer;
      if (!tile->tag.empty()) o->setTag(tile->tag);
      if (!tile->layer.empty()) o->setLayer(layerNumber(tile->layer, where));
    }
  }
  if (!object.name.empty()) o->setName(object.name);
  objects_[object.id] = o;
  placeObject(object, *o);
  readProperties(object, *o, where);
}

// Finds the centre by turning the vector from the anchor corner to the centre, then adding it to
// the anchor. An object without rotation keeps whatever rotation its template gave it.
void MapBuilder::placeObject(const MapObject& object, GameObject& o) {
  // Tiled places a rectangle by its top-left corner and a tile object by its bottom-left one, and
  // turns both about that corner; the level places objects by their centre.
  float dx = 0, dy = 0;
  // A point has no extent, so its own x and y are the place.
  if (!object.point) {
    dx = object.width * 0.5f;
    dy = object.gid != 0 ? -object.height * 0.5f : object.height * 0.5f;
  }
  const float turn = object.rotation * 3.14159265358979f / 180.0f;
  const float c = std::cos(turn), s = std::sin(turn);
  // A 32x16 rectangle at (100, 40) has dx = 16, dy = 8 and its centre at (116, 48). Turned by 90
  // degrees, c = 0 and s = 1 give (100 - 8, 40 + 16) = (92, 56).
  const Vec2 at = map_->toWorld(object.x + c * dx - s * dy, object.y + s * dx + c * dy);
  // z is kept because a map has no depth to give, while a template may have one.
  o.setLocalPosition(Vec3(at.x, at.y, o.localPosition().z));
  // Clockwise on a y-down screen is clockwise on ours too, and our angles turn anticlockwise.
  if (object.rotation != 0) o.setLocalRotation(-object.rotation);
}

// Splits each name into child path, component and field, and finds all three now, so that a
// misspelt name fails at once. Tag, layer and active take effect immediately; field values wait in
// pending_ for applyProperties().
void MapBuilder::readProperties(const MapObject& object, GameObject& o, const std::string& where) {
  for (const MapProperty& p : object.properties) {
    const std::string at = where + ": property " + inQuotes(p.name);
    // The search starts at the last slash so that a dot in a child's name is not taken for the one
    // before the field: in "v1.2/Arm/Mover.speed" it finds index 14, not 2.
    const size_t dot = p.name.find('.', p.name.rfind('/') == std::string::npos ? 0 : p.name.rfind('/'));
    if (dot == std::string::npos) {
      // Object settings without a component.
      if (p.name == "tag" && p.type == "string") {
        o.setTag(p.value.get<std::string>());
      } else if (p.name == "layer" && p.type == "string") {
        o.setLayer(layerNumber(p.value.get<std::string>(), at));
      } else if (p.name == "active" && p.type == "bool") {
        o.setActive(p.value.get<bool>());
      } else {
        throw SceneError(at +
                         ": unknown property (expected Component.field, Child/Path/Component.field, "
                         "or tag, layer (strings), active (bool))");
      }
      continue;
    }
    const size_t slash = p.name.rfind('/', dot);
    GameObject* target = &o;
    if (slash != std::string::npos) {
      const std::string path = p.name.substr(0, slash);
      size_t start = 0;
      // Goes down one child per path part and stops at the first one missing. With <= a path
      // ending in a slash still looks up its empty last part instead of dropping it.
      while (target && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        target = target->findChild(path.substr(start, end - start));
        start = end + 1;
      }
      if (!target) throw SceneError(at + ": unknown property: the object has no child " + inQuotes(path));
    }
    // For "v1.2/Arm/Mover.speed" the last slash is at 8, so the type is the five letters from 9,
    // "Mover", and the field is "speed".
    const size_t typeStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string typeName = p.name.substr(typeStart, dot - typeStart);
    const std::string fieldName = p.name.substr(dot + 1);
    Component* component = nullptr;
    // The first live component of that exact type name is taken; a second one of the same type
    // cannot be reached by a property.
    for (const auto& c : target->components())
      if (c->alive() && c->type().name == typeName) {
        component = c.get();
        break;
      }
    if (!component)
      throw SceneError(at + ": unknown property: " + inQuotes(target->path()) + " has no " + typeName);
    const FieldInfo* field = component->type().field(fieldName);
    if (!field)
      throw SceneError(at + ": unknown property: " + typeName + " has no field " + inQuotes(fieldName));
    if (!field->settable || !field->load)
      throw SceneError(at + ": unknown property: " + typeName + "." + fieldName + " is read-only state");
    pending_.push_back({component, field, &p, at});
  }
}

// Runs the queue in the order it was filled, so of two properties for the same field the later one
// wins.
void MapBuilder::applyProperties() {
  MapLoadContext ctx(*this, loader_, rt_);
  for (const PendingProperty& p : pending_) {
    const Json value = fieldValue(*p.property);
    try {
      // The value is first offered as it stands, and only a refusal leads to reading it as JSON. A
      // text field therefore keeps "[2]" as text, while a vector field gets the list from "[2,
      // 0.5]".
      try {
        p.field->load(*p.component, value, ctx);
      } catch (const FieldError&) {
        // Lists and vectors are written as JSON text in a string property: "[2, 0.5]".
        if (p.property->type != "string") throw;
        // Read as the loaders read every file, depth bounded: the text is outside data too.
        std::optional<Json> parsed;
        try {
          parsed = parseJsonText(value.get<std::string>(), p.where);
        } catch (const SceneError&) {
          // Not JSON (or too deep): the field's own complaint about the text stands.
        }
        // Only lists and objects get the second attempt: the text "5" does not pass for a number.
        // The bare throw passes on the field's first complaint.
        if (!parsed || !(parsed->is_array() || parsed->is_object())) throw;
        p.field->load(*p.component, *parsed, ctx);
      }
    } catch (const FieldError& e) {
      throw SceneError(p.where + ": wrong type for this field (a " + p.property->type +
                       " property): " + e.what());
    } catch (const Json::exception& e) {
      throw SceneError(p.where + ": wrong type for this field (a " + p.property->type +
                       " property): " + e.what());
    }
  }
  // The entries point into the map and must not outlive this call.
  pending_.clear();
}

}  // namespace tw
