#pragma once
// Builds scene objects from JSON: scenes (assets/scenes/NAME.json), loadable objects
// (assets/resources/NAME.json) and copies of templates.
//
// Scene file:
//   {"objects": [OBJECT...], "templates": [OBJECT...]}
// OBJECT:
//   {"name": "Neko", "tag": "Player", "layer": "Player" (or a number), "active": true,
//    "position": [x, y(, z)], "rotation": degrees, "scale": [x, y(, z)],
//    "components": [{"type": "PlayerMovement", "enabled": true, "fields": {"maxWalkSpeedX": 5.86}}],
//    "children": [OBJECT...]}
// or an instance of a template with overrides:
//   {"instance": {"resource": "gethp"} | {"template": "Goomba"}, "name": ..., "position": ...,
//    "overrides": [{"path": "Child/Grandchild" (or ""), "type": "Enemy", "fields": {...}}]}
// Reference values: an object path from a root ("Canvas/Dash Panel"), {"resource": NAME},
// {"template": NAME}, or null. A component reference names the object; the first component of the
// field's type on it is taken, or {"path": ..., "index": n} for the n-th one.
//
// A level scene may take its layout from a Tiled map: "map": "world01/section1.tmj" (a path under
// assets/maps/). The map's layers become root objects next to the scene's (see map_builder.h), and
// scene and map objects may refer to each other by path.
//
// Every failure throws SceneError with the file, the object path and the field.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/scene/json.h"
#include "platform/scene/map_format.h"
#include "platform/scene/scene_manager.h"

namespace tw {

class SceneLoader {
 public:
  explicit SceneLoader(SceneManager& scenes)
      : rt_(scenes.runtime_), store_(scenes.objects_), scenes_(scenes) {}

  struct Parsed {
    std::string name;
    std::string file;
    Json doc;
    /// The map the scene names, read and checked with the scene; null when it names none.
    std::shared_ptr<const TiledMap> map;
  };
  /// Reads and parses a scene file; nothing in the running scene changes.
  Parsed parseScene(const std::string& name) const;
  /// Builds the parsed scene's objects, sets their fields and brings them to life; with `trial`, takes
  /// them down again instead (see SceneManager::checkScene).
  void buildScene(const Parsed& parsed, bool trial = false);
  /// The template of a loadable object, loaded on first use and kept for the run.
  const GameObject& resourceTemplate(const std::string& name);
  /// A live deep copy of `source` with its internal references remapped.
  GameObject& instantiate(const GameObject& source, GameObject* parent, const std::string& name);

  /// A data file's path and its text, read.
  struct DataFile {
    std::string path;
    std::string text;
  };

 private:
  using Tree = SceneManager::TemplateTree;
  /// Source object -> its copy, one table per copied tree: two copies of one template in a batch
  /// must each find their own objects.
  using CopyMap = std::unordered_map<const GameObject*, GameObject*>;
  /// One component's field values waiting for every object of the batch to exist.
  struct PendingFields {
    Component* component;
    const Json* fields;  // scene data, by field name: in the document being built, which outlives it
    /// "file: object path: component Type" for an override; empty for a component's own fields, whose
    /// place is spelt out from its object only for a message, and for a copy (see copiedFrom).
    std::string where;
    const CopyMap* copies;  // values saved from a live copy source (ids, not paths); null for scene data
    /// A copy's values, each with its field: no name is looked up, here or when they were saved.
    std::vector<std::pair<const FieldInfo*, Json>> saved = {};
    /// The component a copy's values come from: its place is spelt out only for a message.
    const Component* copiedFrom = nullptr;
  };
  std::string whereOf(const PendingFields& p) const;
  void loadField(const PendingFields& p, const FieldInfo* field, const std::string& name, const Json& value,
                 LoadContext& ctx);

  GameObject& makeObject(const std::string& name, GameObject* parent, Tree* tree);
  GameObject& buildObject(const Json& j, GameObject* parent, Tree* tree, const std::string& parentPath);
  GameObject& copyTree(const GameObject& source, GameObject* parent, Tree* tree);
  GameObject& copyInto(const GameObject& source, GameObject* parent, Tree* tree, CopyMap& copies);
  /// `path`: the object's path in the file, for messages.
  void applyProperties(GameObject& o, const Json& j, const std::string& path);
  void addComponents(GameObject& o, const Json& list, const std::string& path);
  void applyOverrides(GameObject& o, const Json& list, const std::string& where);
  void loadPending();
  void abandonBuild(size_t rootsBefore);
  /// Counts `count` more objects against the load's budget; throws SceneError past it, naming what
  /// `what()` spells (only then).
  template <class What>
  void spendObjects(size_t count, const What& what);
  const GameObject& namedTemplate(const Json& ref, const std::string& where);
  GameObject* resolvePath(const std::string& path) const;
  Tree parseTree(const std::string& file, const Json& j);
  std::string objectName(const Json& j, const std::string& parentPath) const;

  /// A template of the scene or, failing that, a loadable object of that name; nullptr when neither.
  const GameObject* findTemplate(const std::string& name);
  /// Builds the loadable object `name` from its file, read.
  const GameObject& loadResource(const std::string& name, const DataFile& data);

  friend class LoaderContext;
  friend class MapBuilder;
  friend class MapLoadContext;
  Runtime& rt_;
  ObjectStore& store_;
  SceneManager& scenes_;
  std::string file_;
  std::vector<GameObject*> batchRoots_;  // roots being built, searched first for references
  std::vector<PendingFields> pending_;
  std::vector<std::unique_ptr<CopyMap>> copyMaps_;  // one per copied tree of the batch
  /// Loadable objects being loaded, outermost first: one that needs itself is a cycle.
  std::vector<std::string> resourcesLoading_;
};

/// Writes references for the dump: object paths.
class PathSaveContext : public SaveContext {
 public:
  void objectRef(const GameObject* object, Json& out) override;
  void componentRef(const Component* component, Json& out) override;
};

/// The largest file any loader reads, and the deepest nesting of lists and objects a JSON file may have:
/// both keep a hostile or broken file from taking the memory or the stack.
inline constexpr size_t kMaxDataFileBytes = 16u << 20;
inline constexpr int kMaxJsonDepth = 256;
/// The most objects one load (a scene with its map, a loadable object, a copy) may make: copies of
/// copies grow a small file's objects without bound.
inline constexpr size_t kMaxObjectsPerLoad = 20000;

/// The first place where lists and objects nest deeper than `deepest`, or npos. Strings are skipped,
/// escapes included, so brackets inside them do not count.
size_t jsonNestingTooDeepAt(std::string_view text, int deepest);

/// A whole file's bytes; throws SceneError when it cannot be read, is not a regular file or is too large.
std::string readTextFile(const std::string& path);
/// The whole text of `path` when it is a regular file, which is opened once (no look at it first);
/// nullopt when there is none or it is something else (a folder, a FIFO or a device: never read).
/// Throws SceneError as readTextFile does when it is there but cannot be read or is too large.
std::optional<std::string> readRegularFile(const std::string& path);
/// Parses a JSON document of `origin`; every failure (syntax, too deep, a number out of range) throws
/// SceneError naming `origin`.
Json parseJsonText(const std::string& text, const std::string& origin);
/// readTextFile then parseJsonText.
Json parseJsonFile(const std::string& path);

}  // namespace tw
