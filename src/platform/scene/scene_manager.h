#pragma once
// Which scene runs, loading the next one and the templates objects are copied from: loadable objects
// (assets/resources/NAME.json, kept for the run) and the running scene's own templates. The files are
// read and built by a SceneLoader; each scene file is parsed once per load.
//
// Game code goes through the Runtime, which forwards loadScene, instantiate and the rest here.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scenery.h"

namespace tw {

class GameObject;
class ObjectStore;
class Runtime;

class SceneManager {
 public:
  /// Scenes come from `assetsDir`/scenes, loadable objects from `assetsDir`/resources.
  SceneManager(Runtime& runtime, ObjectStore& objects, std::string assetsDir);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  /// Loads the scene at the end of this frame (see performRequestedLoad).
  void loadScene(const std::string& name) { pendingScene_ = name; }
  /// Loads at once; throws SceneError on bad data. For start-up and tests.
  void loadSceneNow(const std::string& name);
  /// Reads and builds the scene as loadSceneNow would, then throws the result away: the running
  /// scene is untouched and no component of the new one comes to life. Throws SceneError on bad
  /// data, so that a reload can refuse it and keep the scene that runs.
  void checkScene(const std::string& name);
  /// The frame's last phase: a scene that is missing or unreadable is refused with an error line and
  /// the running scene stays; a scene with bad data inside throws SceneError.
  void performRequestedLoad();
  const std::string& activeScene() const { return activeScene_; }
  /// The running scene's look and backdrops (from its map; empty without one).
  const SceneScenery& scenery() const { return scenery_; }
  bool loadPending() const { return !pendingScene_.empty(); }

  /// A deep copy of `source`, named NAME(Clone); its components see their creation moments at once.
  GameObject& instantiate(const GameObject& source, GameObject* parent);
  /// A copy of the loadable object NAME; throws SceneError when it is missing.
  GameObject& instantiateResource(const std::string& name, GameObject* parent);

  const std::string& assetsDir() const { return assetsDir_; }
  /// Forgets every template (the runtime is going).
  void dropTemplates();

 private:
  friend class SceneLoader;

  /// Objects kept off the scene to be copied: loadable objects and a scene's templates.
  struct TemplateTree {
    GameObject* root = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects;
  };

  void unloadScene();

  Runtime& runtime_;
  ObjectStore& objects_;
  std::string assetsDir_;
  std::map<std::string, TemplateTree> templates_;       // loadable objects, for the whole run
  std::map<std::string, TemplateTree> sceneTemplates_;  // the running scene's templates
  std::string pendingScene_;
  std::string activeScene_;
  SceneScenery scenery_;
  /// Objects made by the load under way, against kMaxObjectsPerLoad, and how many loads are nested
  /// in it (a scene loads its loadable objects).
  size_t objectsThisLoad_ = 0;
  int loadsUnderWay_ = 0;
};

}  // namespace tw
