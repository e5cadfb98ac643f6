#pragma once
// Turns a Tiled map into scene objects, inside the scene loader's batch so that the scene's objects
// and the map's can refer to each other.
//
// What a map becomes (the designer's side is in the README, "Drawing levels in Tiled"):
// - Every layer is a root object named after the layer, placed at the layer's offset; a group
//   layer's layers are its children. Image layers are backdrops, drawn but not built (scenery.h).
// - A tile layer's tiles are its children "Tile X,Y" (X, Y: column and row counted from the level's
//   bottom-left), each with a SpriteRenderer of the tile's sprite and, when the tile is solid, a
//   mergeable BoxCollider2D of one tile, so runs of tiles fuse into seamless colliders. Tag, physics
//   layer and sorting layer come from the tile's properties, else from the layer's ("tag", "layer",
//   "sortingLayer", "sortingOrder", "solid").
// - An object layer's objects are its children, in the layer's order: a copy of the template or
//   loadable object the object's class names, or a plain object when the class is empty (a tile
//   object without class is a picture: a SpriteRenderer of its tile at the object's size). An object
//   lands at the centre of its rectangle or tile, or at its point.
// - Object properties set fields after the copied fields are in: "Component.field" on the object
//   itself, "Child/Path/Component.field" on a child, and "tag", "layer", "active" on the object.
//
// @warning build() must run inside SceneLoader::buildScene, before the batch's fields are loaded;
// applyProperties() after them.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/map_format.h"

namespace tw {

class Component;
class GameObject;
class Runtime;
class SceneLoader;
struct FieldInfo;

class MapBuilder {
 public:
  explicit MapBuilder(SceneLoader& loader);

  /// Creates the map's objects as roots of the loader's batch.
  void build(const TiledMap& map);
  /// Sets the fields the objects' properties name; throws SceneError naming the map, layer, object
  /// and property.
  void applyProperties();

  /// The level object built for a map object id; nullptr when there is none.
  GameObject* objectOf(int id) const;

 private:
  struct PendingProperty {
    Component* component;
    const FieldInfo* field;
    const MapProperty* property;
    std::string where;  // "map.tmj: layer "L": object 3 "Name": property "C.f""
  };
  struct TileKind {
    const MapTile* tile = nullptr;
    int layer = -1;
    const void* sprite = nullptr;
  };

  GameObject& buildLayer(const MapLayer& layer, GameObject* parent, const std::string& where);
  void buildTiles(const MapLayer& layer, GameObject& root, const std::string& where);
  void buildObject(const MapObject& object, GameObject& root, const std::string& where);
  void placeObject(const MapObject& object, GameObject& o);
  void readProperties(const MapObject& object, GameObject& o, const std::string& where);
  int layerNumber(const std::string& name, const std::string& where) const;

  SceneLoader& loader_;
  Runtime& rt_;
  const TiledMap* map_ = nullptr;
  std::unordered_map<int, GameObject*> objects_;
  std::vector<PendingProperty> pending_;
};

}  // namespace tw
