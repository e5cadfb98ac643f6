#include "platform/scene/scene_manager.h"

#include "platform/core/object_store.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/json_drop.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"

namespace tw {

SceneManager::SceneManager(Runtime& runtime, ObjectStore& objects, std::string assetsDir)
    : runtime_(runtime), objects_(objects), assetsDir_(std::move(assetsDir)) {}

SceneManager::~SceneManager() = default;

namespace {

// Reading a scene and its map: a failure of the machine rather than of the data (a name the file
// system refuses, memory) is reported like bad data, naming the scene.
SceneLoader::Parsed parseNamed(SceneLoader& loader, const std::string& assetsDir, const std::string& name) {
  try {
    return loader.parseScene(name);
  } catch (const SceneError&) {
    throw;
  } catch (const std::exception& e) {
    throw SceneError(assetsDir + "/scenes/" + name.substr(0, 120) + ".json: cannot be read: " + e.what());
  }
}

}  // namespace

void SceneManager::loadSceneNow(const std::string& name) {
  pendingScene_.clear();
  SceneLoader loader(*this);
  SceneLoader::Parsed parsed = parseNamed(loader, assetsDir_, name);  // the running scene stays
  unloadScene();
  activeScene_ = name;
  loader.buildScene(parsed);
  dropJson(parsed.doc);
  scenery_ = parsed.map ? sceneryOf(*parsed.map) : SceneScenery{};
  if (Physics2D* physics = runtime_.physics()) physics->fusePendingStatics();
}

void SceneManager::checkScene(const std::string& name) {
  SceneLoader loader(*this);
  const SceneLoader::Parsed parsed = parseNamed(loader, assetsDir_, name);
  // The trial builds its own templates; the running scene's wait aside and come back whatever happens.
  std::map<std::string, TemplateTree> running = std::move(sceneTemplates_);
  sceneTemplates_.clear();
  try {
    loader.buildScene(parsed, true);
  } catch (...) {
    sceneTemplates_ = std::move(running);
    throw;
  }
  sceneTemplates_ = std::move(running);
}

void SceneManager::performRequestedLoad() {
  const std::string name = std::exchange(pendingScene_, std::string());
  SceneLoader loader(*this);
  SceneLoader::Parsed parsed;
  try {
    parsed = parseNamed(loader, assetsDir_, name);
  } catch (const SceneError& e) {
    // A scene that is not there (a stale saved name, a typo in a level) must not end the game: the
    // running scene stays, untouched, and the error is logged. Broken data found while building still
    // stops the run, with its message.
    runtime_.log().error(std::string("scene load refused, the current scene stays: ") + e.what());
    return;
  }
  // Parsed once: the file is not read again to build it.
  unloadScene();
  activeScene_ = name;
  loader.buildScene(parsed);
  dropJson(parsed.doc);
  scenery_ = parsed.map ? sceneryOf(*parsed.map) : SceneScenery{};
  if (Physics2D* physics = runtime_.physics()) physics->fusePendingStatics();
}

void SceneManager::unloadScene() {
  objects_.forgetReportedParts();
  objects_.destroyRoots(0, [](const GameObject& root) { return !root.keptAcrossScenes(); });
  sceneTemplates_.clear();
  objects_.freeDestroyed();
}

void SceneManager::dropTemplates() {
  templates_.clear();
  sceneTemplates_.clear();
}

GameObject& SceneManager::instantiate(const GameObject& source, GameObject* parent) {
  SceneLoader loader(*this);
  // Copies are told apart from their template by the suffix, already in their creation moments.
  return loader.instantiate(source, parent, source.name() + "(Clone)");
}

GameObject& SceneManager::instantiateResource(const std::string& name, GameObject* parent) {
  SceneLoader loader(*this);
  return instantiate(loader.resourceTemplate(name), parent);
}

}  // namespace tw
