#include "platform/scene/scene_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/scene/asset_paths.h"
#include "platform/scene/asset_store.h"
#include "platform/scene/json_drop.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/map_builder.h"
#include "platform/scene/scene_error.h"

namespace tw {

namespace {

// Closes the file when reading it ends, however it ends.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

namespace {

// The bytes of an open file that fstat described; readTextFile's checks and messages.
std::string readOpenFile(const OpenFile& file, const struct stat& status, const std::string& path) {
  if (S_ISDIR(status.st_mode)) throw SceneError(path + ": cannot be read: is a folder");
  const bool regular = S_ISREG(status.st_mode);
  if (regular && static_cast<uint64_t>(status.st_size) > kMaxDataFileBytes)
    throw SceneError(path + ": too large (" + std::to_string(status.st_size) + " bytes; at most " +
                     std::to_string(kMaxDataFileBytes) + ")");
  // A regular file is read straight into a string of its size. Whatever follows (nothing, unless it
  // grew since) and the bytes of anything else come in pieces, so that a growing file or a device
  // without an end still stops at the limit.
  std::string text;
  if (regular) {
    text.resize(static_cast<size_t>(status.st_size));
    size_t filled = 0;
    while (filled < text.size()) {
      const ssize_t got = ::read(file.fd(), text.data() + filled, text.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw SceneError(path + ": cannot be read");
      if (got == 0) {  // it shrank while it was read
        text.resize(filled);
        return text;
      }
      filled += static_cast<size_t>(got);
    }
  }
  char piece[1 << 14];
  for (;;) {
    const ssize_t got = ::read(file.fd(), piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw SceneError(path + ": cannot be read");
    if (got == 0) return text;
    text.append(piece, static_cast<size_t>(got));
    if (text.size() > kMaxDataFileBytes)
      throw SceneError(path + ": too large (more than " + std::to_string(kMaxDataFileBytes) + " bytes)");
  }
}

}  // namespace

// One open, one fstat and the reads: a level reads dozens of these files as it loads.
std::string readTextFile(const std::string& path) {
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (file.fd() < 0) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw SceneError(path + ": cannot be read: is a folder");
    throw SceneError(path + ": cannot be read");
  }
  if (::fstat(file.fd(), &status) != 0) throw SceneError(path + ": cannot be read");
  return readOpenFile(file, status, path);
}

std::optional<std::string> readRegularFile(const std::string& path) {
  // Opened without waiting, so that a FIFO cannot hold the load up, and looked at before a byte is read.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    // Anything else (no permission, a loop of links) is told apart as a look at the file tells it:
    // no regular file there, or one that cannot be read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return readTextFile(path);
  }
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return readOpenFile(file, status, path);
}

size_t jsonNestingTooDeepAt(std::string_view text, int deepest) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

namespace {}  // namespace

Json parseJsonText(const std::string& text, const std::string& origin) {
  // A plain document within the bound needs no other pass.
  Json plain;
  if (readPlainJson(text, plain, kMaxJsonDepth)) return plain;
  // Checked before the library parses: it copes with any depth, but every later walk over the
  // document (building objects, printing a value in a message) recurses.
  if (const size_t at = jsonNestingTooDeepAt(text, kMaxJsonDepth); at != std::string::npos)
    throw SceneError(origin + ": not valid JSON: lists and objects nest deeper than " +
                     std::to_string(kMaxJsonDepth) + " levels (at byte " + std::to_string(at) + ")");
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    // Syntax errors and numbers too large for a double (1e99999) alike.
    throw SceneError(origin + ": not valid JSON: " + e.what());
  }
}

Json parseJsonFile(const std::string& path) {
  return parseJsonText(readTextFile(path), path);
}

namespace {

std::string joinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

// Resolves references while one batch (a scene, a loadable object or a copy) is assembled.
class LoaderContext : public LoadContext {
 public:
  LoaderContext(SceneLoader& loader, const SceneLoader::CopyMap* copies)
      : loader_(loader), copies_(copies), copied_(copies != nullptr) {}

  GameObject* resolveObject(const Json& v) override {
    if (v.is_null()) return nullptr;
    if (copied_) return remapped(v);
    if (v.is_string()) {
      GameObject* o = loader_.resolvePath(v.get<std::string>());
      if (!o) throw FieldError("no object at path \"" + v.get<std::string>() + "\"");
      return o;
    }
    if (v.is_object() && (v.contains("resource") || v.contains("template")))
      return const_cast<GameObject*>(&loader_.namedTemplate(v, ""));
    if (v.is_object() && v.contains("path")) return resolveObject(v["path"]);
    throw FieldError("expected an object path, {\"resource\": name} or null, found " + quoteForMessage(v));
  }

  Component* resolveComponent(const Json& v, bool (*test)(const Component*), const char*) override {
    if (v.is_null()) return nullptr;
    GameObject* o = resolveObject(v);
    size_t index = 0;
    if (copied_)
      index = v.value("index", 0u);
    else if (v.is_object() && v.contains("index"))
      index = v["index"].get<size_t>();
    // A copy's index counts every component of the object (see CopySaveContext), a scene's only those of
    // the field's type.
    size_t seen = 0;
    for (const auto& c : o->components()) {
      if (!c->alive() || !(copied_ || test(c.get()))) continue;
      if (seen++ == index && test(c.get())) return c.get();
    }
    throw FieldError("no component of the field's type on \"" + o->path() + "\"");
  }

  const Sprite* sprite(const std::string& name) override { return loader_.rt_.assets().sprite(name); }
  const AudioClip* clip(const std::string& name) override { return loader_.rt_.assets().clip(name); }
  int layer(const std::string& name) override { return loader_.rt_.settings().layer(name); }

 private:
  // Copies: a reference into the copied tree points at the copy, any other at the same object.
  GameObject* remapped(const Json& v) {
    const Json& id = v.is_object() ? v.at("object") : v;  // a component's reference holds its index too
    auto* source = reinterpret_cast<const GameObject*>(id.get<uintptr_t>());
    auto it = copies_->find(source);
    return it != copies_->end() ? it->second : const_cast<GameObject*>(source);
  }

  SceneLoader& loader_;
  const SceneLoader::CopyMap* copies_;
  bool copied_;
};

namespace {

// Writes references of a copy source as raw object addresses; the copy's loader remaps them.
class CopySaveContext : public SaveContext {
 public:
  void objectRef(const GameObject* o, Json& out) override {
    out = o ? Json(reinterpret_cast<uintptr_t>(o)) : Json(nullptr);
  }
  void componentRef(const Component* c, Json& out) override {
    if (!c) {
      out = nullptr;
      return;
    }
    size_t index = 0;
    // Its place among all the object's components: the field's type may be a base of several.
    for (const auto& other : c->gameObject().components()) {
      if (other.get() == c) break;
      if (other->alive()) ++index;
    }
    out = Json{{"object", reinterpret_cast<uintptr_t>(&c->gameObject())}, {"index", index}};
  }
};

}  // namespace

void PathSaveContext::objectRef(const GameObject* o, Json& out) {
  out = o && o->alive() ? Json(o->path()) : Json(nullptr);
}

void PathSaveContext::componentRef(const Component* c, Json& out) {
  out = c && c->alive() ? Json(c->gameObject().path()) : Json(nullptr);
}

// ---------------------------------------------------------------------------------------------------

namespace {

// The file of a plain name in one folder of the assets, read: nullopt when there is none (or it is no
// regular file); throws when the name itself is not allowed or the file cannot be read.
std::optional<SceneLoader::DataFile> namedFile(const std::string& folder, const std::string& name,
                                               const char* kind) {
  if (const std::optional<std::string> fault = plainNameFault(name))
    throw SceneError("not a " + std::string(kind) + " name: " + quoteForMessage(Json(name)) + " (" + *fault +
                     ")");
  std::string file = folder + "/" + name + ".json";
  std::optional<std::string> text = readRegularFile(file);
  if (!text) return std::nullopt;
  return SceneLoader::DataFile{std::move(file), std::move(*text)};
}

}  // namespace

SceneLoader::Parsed SceneLoader::parseScene(const std::string& name) const {
  const std::string folder = scenes_.assetsDir() + "/scenes";
  const std::optional<DataFile> found = namedFile(folder, name, "scene");
  const std::string file = found ? found->path : folder + "/" + name + ".json";
  if (!found) throw SceneError(file + ": no such scene \"" + name + "\"");
  Parsed parsed{name, file, parseJsonText(found->text, file), nullptr};
  if (!parsed.doc.is_object() || !parsed.doc.contains("objects") || !parsed.doc["objects"].is_array())
    throw SceneError(file + ": expected {\"objects\": [...]}");
  if (parsed.doc.contains("map")) {
    const Json& map = parsed.doc["map"];
    if (!map.is_string())
      throw SceneError(file + ": map: expected a map file under assets/maps/, found " + quoteForMessage(map));
    const std::string maps = scenes_.assetsDir() + "/maps";
    const std::string mapFile =
        resolveAssetFile(maps, maps, map.get<std::string>(), file + ": map", "map file");
    parsed.map = std::make_shared<const TiledMap>(loadTiledMap(mapFile, scenes_.assetsDir()));
  }
  return parsed;
}

void SceneLoader::abandonBuild(size_t rootsBefore) {
  store_.endBuild();
  // Take down what was half built; the roots from before (run-long objects) stay.
  store_.destroyRoots(rootsBefore, [](const GameObject&) { return true; });
  scenes_.sceneTemplates_.clear();
  store_.freeDestroyed();
}

namespace {

// One load under way: the outermost one starts the object count afresh.
class LoadScope {
 public:
  LoadScope(int& depth, size_t& objects) : depth_(depth) {
    if (depth_++ == 0) objects = 0;
  }
  ~LoadScope() { --depth_; }
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

 private:
  int& depth_;
};

size_t treeSize(const GameObject& o) {
  size_t n = 1;
  for (const GameObject* child : o.children())
    if (child->alive()) n += treeSize(*child);
  return n;
}

}  // namespace

template <class What>
void SceneLoader::spendObjects(size_t count, const What& what) {
  size_t& used = scenes_.objectsThisLoad_;
  if (count > kMaxObjectsPerLoad - std::min(used, kMaxObjectsPerLoad))
    throw SceneError(file_ + ": " + what() + ": one load may make at most " +
                     std::to_string(kMaxObjectsPerLoad) + " objects (copies of copies multiply)");
  used += count;
}

void SceneLoader::buildScene(const Parsed& parsed, bool trial) {
  file_ = parsed.file;
  const LoadScope scope(scenes_.loadsUnderWay_, scenes_.objectsThisLoad_);
  const size_t rootsBefore = store_.roots().size();
  store_.beginBuild();
  try {
    if (parsed.doc.contains("templates")) {
      if (!parsed.doc["templates"].is_array()) throw SceneError(file_ + ": templates: expected a list");
      for (const Json& t : parsed.doc["templates"]) {
        Tree tree = parseTree(file_, t);
        const std::string name = tree.root->name();
        scenes_.sceneTemplates_[name] = std::move(tree);
      }
    }
    for (const Json& j : parsed.doc["objects"]) batchRoots_.push_back(&buildObject(j, nullptr, nullptr, ""));
    MapBuilder map(*this);
    if (parsed.map) map.build(*parsed.map);
    loadPending();
    // Map properties override what the copies brought along, so they come after.
    map.applyProperties();
  } catch (const Json::exception& e) {
    // Every value is checked before use; this is the net that keeps the file in the message regardless.
    abandonBuild(rootsBefore);
    throw SceneError(file_ + ": " + e.what());
  } catch (const SceneError&) {
    abandonBuild(rootsBefore);
    throw;
  } catch (const std::exception& e) {
    // A failure of the machine (memory, the file system) while building: still this file's fault.
    abandonBuild(rootsBefore);
    throw SceneError(file_ + ": cannot be built: " + e.what());
  }
  if (trial) {
    abandonBuild(rootsBefore);
    return;
  }
  store_.endBuild();
  for (GameObject* root : batchRoots_)
    if (root->alive()) store_.bringToLife(*root);
}

SceneLoader::Tree SceneLoader::parseTree(const std::string& file, const Json& j) {
  // Templates are assembled in a loader of their own so their references resolve inside them.
  SceneLoader inner(scenes_);
  inner.file_ = file;
  inner.resourcesLoading_ = resourcesLoading_;
  Tree tree;
  tree.root = &inner.buildObject(j, nullptr, &tree, "");
  inner.batchRoots_.push_back(tree.root);
  inner.loadPending();
  return tree;
}

const GameObject& SceneLoader::resourceTemplate(const std::string& name) {
  auto it = scenes_.templates_.find(name);
  if (it != scenes_.templates_.end()) return *it->second.root;
  const std::string folder = scenes_.assetsDir() + "/resources";
  const std::optional<DataFile> found = namedFile(folder, name, "loadable object");
  if (!found) throw SceneError(folder + "/" + name + ".json: no loadable object \"" + name + "\"");
  return loadResource(name, *found);
}

const GameObject& SceneLoader::loadResource(const std::string& name, const DataFile& data) {
  const std::string& file = data.path;
  if (std::find(resourcesLoading_.begin(), resourcesLoading_.end(), name) != resourcesLoading_.end()) {
    std::string chain;
    for (const std::string& loading : resourcesLoading_) chain += loading + " -> ";
    throw SceneError(file + ": loadable object \"" + name + "\" contains itself: " + chain + name);
  }
  const LoadScope scope(scenes_.loadsUnderWay_, scenes_.objectsThisLoad_);
  store_.beginBuild();
  resourcesLoading_.push_back(name);
  try {
    Json doc = parseJsonText(data.text, file);
    Tree tree = parseTree(file, doc);
    dropJson(doc);
    tree.root->setName(name);  // a loadable object is named by its file
    store_.endBuild();
    resourcesLoading_.pop_back();
    return *(scenes_.templates_[name] = std::move(tree)).root;
  } catch (const Json::exception& e) {
    store_.endBuild();
    resourcesLoading_.pop_back();
    throw SceneError(file + ": " + e.what());
  } catch (...) {
    store_.endBuild();
    resourcesLoading_.pop_back();
    throw;
  }
}

const GameObject* SceneLoader::findTemplate(const std::string& name) {
  auto it = scenes_.sceneTemplates_.find(name);
  if (it != scenes_.sceneTemplates_.end()) return it->second.root;
  // Read before: its file was there then (a map asks this for each of its objects).
  if (auto loaded = scenes_.templates_.find(name); loaded != scenes_.templates_.end())
    return loaded->second.root;
  if (plainNameFault(name)) return nullptr;
  const std::optional<DataFile> file = namedFile(scenes_.assetsDir() + "/resources", name, "loadable object");
  return file ? &loadResource(name, *file) : nullptr;
}

const GameObject& SceneLoader::namedTemplate(const Json& ref, const std::string& where) {
  const std::string prefix = where + (where.empty() ? "" : ": ");
  const char* kind = ref.contains("resource") ? "resource" : "template";
  if (!ref.contains(kind) || !ref[kind].is_string())
    throw SceneError(prefix + "instance: expected {\"resource\": name} or {\"template\": name}, found " +
                     quoteForMessage(ref));
  if (ref.contains("resource")) {
    const std::string name = ref["resource"].get<std::string>();
    if (const std::optional<std::string> fault = plainNameFault(name))
      throw SceneError(prefix + "instance: not a loadable object name: " + quoteForMessage(ref["resource"]) +
                       " (" + *fault + ")");
    return resourceTemplate(name);
  }
  const std::string name = ref["template"].get<std::string>();
  auto it = scenes_.sceneTemplates_.find(name);
  if (it == scenes_.sceneTemplates_.end())
    throw SceneError(where + (where.empty() ? "" : ": ") + "no template \"" + name + "\" in this scene");
  return *it->second.root;
}

GameObject* SceneLoader::resolvePath(const std::string& path) const {
  const std::string first = path.substr(0, path.find('/'));
  const std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
  auto descend = [&](GameObject* o) -> GameObject* {
    size_t start = 0;
    while (o && start < rest.size()) {
      size_t end = rest.find('/', start);
      if (end == std::string::npos) end = rest.size();
      o = o->findChild(rest.substr(start, end - start));
      start = end + 1;
    }
    return o;
  };
  for (GameObject* root : batchRoots_)
    if (root->name() == first)
      if (GameObject* o = descend(root)) return o;
  // Run-long objects from earlier scenes can be named too.
  for (GameObject* root : store_.roots())
    if (root->name() == first)
      if (GameObject* o = descend(root)) return o;
  return nullptr;
}

GameObject& SceneLoader::makeObject(const std::string& name, GameObject* parent, Tree* tree) {
  if (!tree) return store_.newObject(name, parent);
  auto object = std::make_unique<GameObject>(rt_, name, store_.takeObjectId());
  GameObject& ref = *object;
  tree->objects.push_back(std::move(object));
  if (parent) parent->children_.push_back(&ref);
  ref.parent_ = parent;
  ref.invalidatePose();
  ref.refreshActiveInHierarchy();
  return ref;
}

GameObject& SceneLoader::buildObject(const Json& j, GameObject* parent, Tree* tree,
                                     const std::string& parentPath) {
  if (!j.is_object())
    throw SceneError(file_ + ": " + (parentPath.empty() ? "objects" : parentPath) +
                     ": expected an object, found " + quoteForMessage(j));
  const std::string name = objectName(j, parentPath);
  GameObject* object = nullptr;
  if (j.contains("instance")) {
    const std::string where = file_ + ": " + joinPath(parentPath, name.empty() ? "(instance)" : name);
    const Json& ref = j["instance"];
    if (!ref.is_object())
      throw SceneError(where + ": instance: expected {\"resource\": name} or {\"template\": name}");
    object = &copyTree(namedTemplate(ref, where), parent, tree);
    if (!name.empty()) object->setName(name);
  } else {
    spendObjects(1, [&] { return joinPath(parentPath, name.substr(0, 120)); });
    object = &makeObject(name, parent, tree);
  }
  const std::string path = joinPath(parentPath, object->name());
  applyProperties(*object, j, path);
  if (j.contains("components")) addComponents(*object, j["components"], path);
  if (j.contains("children")) {
    if (!j["children"].is_array()) throw SceneError(file_ + ": " + path + ": children: expected a list");
    for (const Json& child : j["children"]) buildObject(child, object, tree, path);
  }
  if (j.contains("overrides")) applyOverrides(*object, j["overrides"], file_ + ": " + path);
  static constexpr std::string_view known[] = {"name",     "tag",      "layer",    "active",
                                               "position", "rotation", "scale",    "components",
                                               "children", "instance", "overrides"};
  for (const auto& [key, value] : j.items())
    if (std::find(std::begin(known), std::end(known), key) == std::end(known))
      throw SceneError(file_ + ": " + path + ": " + key + ": unknown object property");
  return *object;
}

std::string SceneLoader::objectName(const Json& j, const std::string& parentPath) const {
  const auto it = j.find("name");
  // An instance without a name keeps its template's name.
  if (it == j.end()) return j.contains("instance") ? std::string() : std::string("GameObject");
  if (!it->is_string())
    throw SceneError(file_ + ": " + joinPath(parentPath, "?") + ": name: expected a string, found " +
                     quoteForMessage(*it));
  return it->get<std::string>();
}

void SceneLoader::applyProperties(GameObject& o, const Json& j, const std::string& path) {
  struct NullContext : LoadContext {
    GameObject* resolveObject(const Json&) override { return nullptr; }
    Component* resolveComponent(const Json&, bool (*)(const Component*), const char*) override {
      return nullptr;
    }
    const Sprite* sprite(const std::string&) override { return nullptr; }
    const AudioClip* clip(const std::string&) override { return nullptr; }
    int layer(const std::string&) override { return -1; }
  } none;
  auto property = [&](const char* key, auto&& apply) {
    if (!j.contains(key)) return;
    try {
      apply(j[key]);
    } catch (const FieldError& e) {
      throw SceneError(file_ + ": " + path + ": " + key + ": " + e.what());
    } catch (const Json::exception& e) {
      throw SceneError(file_ + ": " + path + ": " + key + ": " + e.what());
    }
  };
  property("tag", [&](const Json& v) {
    requireType(v, v.is_string(), "a string");
    o.tag_ = v.get<std::string>();
  });
  property("layer", [&](const Json& v) {
    int layer = -1;
    if (v.is_string()) {
      layer = rt_.settings().layer(v.get<std::string>());
      if (layer < 0) throw FieldError("the project defines no layer \"" + v.get<std::string>() + "\"");
    } else {
      requireType(v, v.is_number_integer(), "a layer name or number");
      if (v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
        throw FieldError("layer number out of range: " + quoteForMessage(v));
      layer = v.get<int>();
    }
    o.layer_ = layer;
  });
  property("active", [&](const Json& v) {
    requireType(v, v.is_boolean(), "true or false");
    o.active_ = v.get<bool>();
    o.refreshActiveInHierarchy();
  });
  property("position", [&](const Json& v) { FieldCodec<Vec3>::load(o.localPosition_, v, none); });
  property("rotation", [&](const Json& v) {
    requireType(v, v.is_number(), "degrees");
    FieldCodec<float>::load(o.localRotation_, v, none);
  });
  property("scale", [&](const Json& v) {
    Vec3 s{1, 1, 1};
    FieldCodec<Vec3>::load(s, v, none);
    if (v.size() == 2) s.z = 1.0f;
    o.localScale_ = s;
  });
  o.invalidatePose();  // overrides of an instance may move an object that is already placed
}

void SceneLoader::addComponents(GameObject& o, const Json& list, const std::string& path) {
  if (!list.is_array()) throw SceneError(file_ + ": " + path + ": components: expected a list");
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    // Spelt out only for a message: a level has hundreds of components.
    const auto slot = [&] { return file_ + ": " + path + ": components[" + std::to_string(i) + "]"; };
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      throw SceneError(slot() + ": type: expected a component type name");
    const std::string& typeName = c["type"].get_ref<const std::string&>();
    const ComponentType* type = rt_.registry().find(typeName);
    if (!type) throw SceneError(slot() + ": type: unknown component type \"" + typeName + "\"");
    const Json* enabled = nullptr;
    const Json* fields = nullptr;
    for (const auto& [key, value] : c.items()) {
      if (key == "enabled")
        enabled = &value;
      else if (key == "fields")
        fields = &value;
      else if (key != "type")
        throw SceneError(slot() + " (" + typeName + "): " + key + ": unknown component property");
    }
    Component* component = o.addComponentOfType(*type);
    if (enabled) {
      if (!enabled->is_boolean())
        throw SceneError(slot() + " (" + typeName + "): enabled: expected true or false");
      component->enabled_ = enabled->get<bool>();
    }
    if (fields) {
      if (!fields->is_object()) throw SceneError(slot() + " (" + typeName + "): fields: expected an object");
      pending_.push_back({component, fields, std::string(), nullptr});
    }
  }
}

namespace {

// The shape of one override entry, checked before any of it is used.
void checkOverride(const Json& entry, const std::string& where) {
  const std::string at = where + ": overrides: ";
  if (!entry.is_object())
    throw SceneError(at + "expected {\"path\", \"type\", \"fields\"}, found " + quoteForMessage(entry));
  for (const auto& [key, value] : entry.items()) {
    const bool ok = (key == "path" && value.is_string()) || (key == "type" && value.is_string()) ||
                    (key == "enabled" && value.is_boolean()) || (key == "fields" && value.is_object());
    if (ok) continue;
    const bool known = key == "path" || key == "type" || key == "enabled" || key == "fields";
    throw SceneError(at + key +
                     (known ? ": wrong type: " + quoteForMessage(value) : ": unknown override property"));
  }
}

}  // namespace

void SceneLoader::applyOverrides(GameObject& o, const Json& list, const std::string& where) {
  if (!list.is_array()) throw SceneError(where + ": overrides: expected a list");
  for (const Json& entry : list) {
    checkOverride(entry, where);
    const std::string rel = entry.value("path", "");
    GameObject* target = &o;
    size_t start = 0;
    while (target && start < rel.size()) {
      size_t end = rel.find('/', start);
      if (end == std::string::npos) end = rel.size();
      target = target->findChild(rel.substr(start, end - start));
      start = end + 1;
    }
    if (!target) throw SceneError(where + ": overrides: no child \"" + rel + "\"");
    const std::string typeName = entry.value("type", "");
    const ComponentType* type = rt_.registry().find(typeName);
    if (!type) throw SceneError(where + ": overrides: type: unknown component type \"" + typeName + "\"");
    Component* component = nullptr;
    for (const auto& c : target->components())
      if (&c->type() == type) component = c.get();
    if (!component)
      throw SceneError(where + ": overrides: no " + typeName + " on \"" + target->path() + "\"");
    if (entry.contains("enabled")) component->enabled_ = entry["enabled"].get<bool>();
    if (entry.contains("fields"))
      pending_.push_back(
          {component, &entry["fields"], where + ": " + rel + ": component " + typeName, nullptr});
  }
}

GameObject& SceneLoader::copyTree(const GameObject& source, GameObject* parent, Tree* tree) {
  // Counted whole before the first object is made: a refused copy costs nothing.
  spendObjects(treeSize(source), [&] { return "a copy of \"" + source.name().substr(0, 120) + "\""; });
  copyMaps_.push_back(std::make_unique<CopyMap>());
  return copyInto(source, parent, tree, *copyMaps_.back());
}

GameObject& SceneLoader::copyInto(const GameObject& source, GameObject* parent, Tree* tree, CopyMap& copies) {
  GameObject& copy = makeObject(source.name(), parent, tree);
  copies[&source] = &copy;
  copy.tag_ = source.tag_;
  copy.layer_ = source.layer_;
  copy.active_ = source.active_;
  copy.refreshActiveInHierarchy();
  copy.localPosition_ = source.localPosition_;
  copy.localRotation_ = source.localRotation_;
  copy.localScale_ = source.localScale_;
  copy.invalidatePose();
  CopySaveContext save;
  for (const auto& c : source.components()) {
    if (!c->alive()) continue;
    Component* added = copy.addComponentByName(c->type().name);
    added->enabled_ = c->enabled_;
    PendingFields& pending = pending_.emplace_back(PendingFields{added, nullptr, std::string(), &copies});
    pending.copiedFrom = c.get();
    // Plain values are copied now; references (and values loading would refuse) are saved, to be
    // loaded with the batch's other fields once every copied object exists.
    for (const FieldInfo& f : c->type().fields)
      if (f.settable && !(f.copy && f.copy(*added, *c)))
        f.save(*c, save, pending.saved.emplace_back(&f, Json()).second);
    if (pending.saved.empty()) pending_.pop_back();
  }
  for (const GameObject* child : source.children())
    if (child->alive()) copyInto(*child, &copy, tree, copies);
  return copy;
}

namespace {

// An object's path as buildObject spells it: its names from the root, each joined by joinPath.
std::string builtPath(const GameObject& o) {
  return joinPath(o.parent() ? builtPath(*o.parent()) : std::string(), o.name());
}

}  // namespace

std::string SceneLoader::whereOf(const PendingFields& p) const {
  if (!p.copiedFrom && p.where.empty())
    return file_ + ": " + builtPath(p.component->gameObject()) + ": component " + p.component->type().name;
  if (!p.copiedFrom) return p.where;
  return p.copiedFrom->gameObject().path() + ": component " + p.copiedFrom->type().name;
}

void SceneLoader::loadField(const PendingFields& p, const FieldInfo* field, const std::string& name,
                            const Json& value, LoadContext& ctx) {
  if (!field) throw SceneError(whereOf(p) + ": field \"" + name + "\": unknown field");
  if (!field->settable || !field->load)
    throw SceneError(whereOf(p) + ": field \"" + name + "\": read-only state, not settable");
  try {
    field->load(*p.component, value, ctx);
  } catch (const FieldError& e) {
    throw SceneError(whereOf(p) + ": field \"" + name + "\": " + e.what());
  } catch (const SceneError& e) {
    throw SceneError(whereOf(p) + ": field \"" + name + "\": " + e.what());
  } catch (const Json::exception& e) {
    throw SceneError(whereOf(p) + ": field \"" + name + "\": " + e.what());
  }
}

void SceneLoader::loadPending() {
  for (const PendingFields& p : pending_) {
    LoaderContext ctx(*this, p.copies);
    const ComponentType& type = p.component->type();
    for (const auto& [field, value] : p.saved) loadField(p, field, field->name, value, ctx);
    if (p.fields)
      for (const auto& [name, value] : p.fields->items()) loadField(p, type.field(name), name, value, ctx);
  }
  pending_.clear();
  copyMaps_.clear();
}

GameObject& SceneLoader::instantiate(const GameObject& source, GameObject* parent, const std::string& name) {
  file_ = "copy of " + source.path();
  const LoadScope scope(scenes_.loadsUnderWay_, scenes_.objectsThisLoad_);
  store_.beginBuild();
  GameObject* copy = nullptr;
  try {
    // Built as a root and placed afterwards: a copy put under its own source (or under one of the
    // source's children) must not find itself among the objects it copies.
    copy = &copyTree(source, nullptr, nullptr);
    if (parent) {
      store_.detach(*copy);
      store_.attach(*copy, parent);
      copy->refreshActiveInHierarchy();
    }
    copy->setName(name);
    batchRoots_.push_back(copy);
    loadPending();
  } catch (...) {
    store_.endBuild();
    if (copy) store_.destroy(*copy);
    throw;
  }
  store_.endBuild();
  store_.bringToLife(*copy);
  return *copy;
}

}  // namespace tw
