/*
 * Holds the progress of the current run in memory and mirrors it in the preferences, under keys
 * built from scene names. The Reset, Get and Save methods each handle one group: scenes, lives or
 * spawn. The usual order is Reset, Get, Save, since Get falls back on the value in memory. Scenes
 * and lives are keyed by mainScene but spawn data by loadScene, so the scene names must be right
 * before the other groups are read or written. The scene-change methods at the end combine these
 * steps.
 */
#include "flow/state_manager.h"

#include <algorithm>

#include "common/saved_keys.h"
#include "common/vocabulary.h"
#include "platform/core/game.h"
#include "platform/core/math.h"
#include "platform/core/singleton.h"

namespace game {
namespace {

constexpr int32_t kStartLives = 3;

}  // namespace

void StateManager::describe(tw::TypeBuilder<StateManager>& t) {
  t.field("lives", &StateManager::lives);
  t.field("livesCurrent", &StateManager::livesCurrent);
  t.field("mainScene", &StateManager::mainScene);
  t.field("spawnScene", &StateManager::spawnScene);
  t.field("loadScene", &StateManager::loadScene);
  t.field("currentScene", &StateManager::currentScene);
  t.field("spawnFrom", &StateManager::spawnFrom);
  t.field("spawnPointIdx", &StateManager::spawnPointIdx);
  t.field("spawnPipeIdx", &StateManager::spawnPipeIdx);
  t.operation("ConfigNewGame", &StateManager::ConfigNewGame);
  t.operation("ConfigNewWorld", &StateManager::ConfigNewWorld);
  t.operation("ResetScene", &StateManager::ResetScene);
  t.operation("GetScene", &StateManager::GetScene);
  t.operation("SaveScene", &StateManager::SaveScene);
  t.operation("ResetLive", &StateManager::ResetLive);
  t.operation("GetLive", &StateManager::GetLive);
  t.operation("SaveLive", &StateManager::SaveLive);
  t.operation("ResetSpawn", &StateManager::ResetSpawn);
  t.operation("GetSpawn", &StateManager::GetSpawn);
  t.operation("SaveSpawn", &StateManager::SaveSpawn);
  t.operation("RemoveOneLive", &StateManager::RemoveOneLive);
  t.operation("HighestLivesSave", &StateManager::HighestLivesSave);
  t.operation("WorldReachedSave", &StateManager::WorldReachedSave);
}

void StateManager::onCreate() {
  // An object that fails to become the instance stops here and sets up no run of its own.
  if (!tw::claimSingleton(*this, Instance)) return;
  ConfigNewGame();
}

void StateManager::onDestroy() {
  // Only the end of the run (or of a test's runtime) destroys the instance; never leave it dangling.
  if (Instance == this) Instance = nullptr;
}

std::string StateManager::mainKey(const char* suffix) const {
  return keys::sceneKey(mainScene, suffix);
}

// The key follows loadScene at the moment of the call: changing loadScene between GetSpawn and
// SaveSpawn would write one section's spawn data under another's name.
std::string StateManager::loadKey(const char* suffix) const {
  return keys::sceneKey(loadScene, suffix);
}

// Sets memory only; saved progress is neither read nor overwritten.
void StateManager::ConfigNewGame() {
  lives = kStartLives;
  livesCurrent = kStartLives;
  spawnFrom = keys::SpawnFromPoint;
  spawnPointIdx = 0;
  spawnPipeIdx = 0;
  mainScene = runtime().activeScene();
  spawnScene = mainScene;
  loadScene = mainScene;
}

void StateManager::ConfigNewWorld() {
  currentScene = runtime().activeScene();
  // livesCurrent is a working copy for the world being played; lives is the count that gets saved.
  livesCurrent = lives;
}

void StateManager::ResetScene() {
  spawnScene = mainScene;
  loadScene = mainScene;
}

void StateManager::GetScene() {
  tw::Preferences& prefs = runtime().preferences();
  // An absent key keeps the value already in memory, so a caller switching worlds must reset first
  // or the previous world's scenes would carry over.
  spawnScene = prefs.getString(mainKey(keys::spawnScene), spawnScene);
  loadScene = prefs.getString(mainKey(keys::loadScene), loadScene);
}

void StateManager::SaveScene() {
  tw::Preferences& prefs = runtime().preferences();
  // The two names are committed together, so they cannot be saved half changed.
  auto batch = prefs.batch();
  prefs.setString(mainKey(keys::spawnScene), spawnScene);
  prefs.setString(mainKey(keys::loadScene), loadScene);
}

void StateManager::ResetLive() {
  lives = kStartLives;
}

void StateManager::GetLive() {
  lives = runtime().preferences().getInt(mainKey(keys::Lives), lives);
}

void StateManager::SaveLive() {
  runtime().preferences().setInt(mainKey(keys::Lives), lives);
}

void StateManager::ResetSpawn() {
  spawnFrom = keys::SpawnFromPoint;
  spawnPointIdx = 0;
  spawnPipeIdx = 0;
}

// Must follow GetScene when a world is resumed, because GetScene may change the loadScene these
// keys are built from.
void StateManager::GetSpawn() {
  tw::Preferences& prefs = runtime().preferences();
  spawnFrom = prefs.getString(loadKey(keys::SpawnFrom), spawnFrom);
  spawnPointIdx = prefs.getInt(loadKey(keys::SpawnPointIdx), spawnPointIdx);
  spawnPipeIdx = prefs.getInt(loadKey(keys::SpawnPipeIdx), spawnPipeIdx);
}

void StateManager::SaveSpawn() {
  tw::Preferences& prefs = runtime().preferences();
  auto batch = prefs.batch();
  prefs.setString(loadKey(keys::SpawnFrom), spawnFrom);
  prefs.setInt(loadKey(keys::SpawnPointIdx), spawnPointIdx);
  prefs.setInt(loadKey(keys::SpawnPipeIdx), spawnPipeIdx);
}

void StateManager::RemoveOneLive() {
  // The saved count is the authority: reset first so an absent key counts as a fresh run.
  ResetLive();
  GetLive();
  // With 2 saved, lives goes from 3 (reset) to 2 (read) to 1 (saved), whatever was in memory. With
  // nothing saved it ends at 2.
  lives = tw::addClamped(lives, -1);
  SaveLive();
  // Counts down from its own value and is not saved, so it can differ from lives.
  livesCurrent = tw::addClamped(livesCurrent, -1);
}

void StateManager::HighestLivesSave() {
  tw::Preferences& prefs = runtime().preferences();
  const std::string key = mainKey(keys::HighestLives);
  // The key test lets a first result be stored even when it is 0; after that only a higher count
  // replaces it.
  if (prefs.hasKey(key) && prefs.getInt(key) >= lives) return;
  prefs.setInt(key, lives);
}

void StateManager::WorldReachedSave() {
  const std::optional<int> world = worldNumber(mainScene);
  if (!world) return;
  tw::Preferences& prefs = runtime().preferences();
  // Only ever raises the value: with 4 saved, world 3 changes nothing and world 5 stores 5.
  if (prefs.getInt(keys::WorldReached, 0) < *world) prefs.setInt(keys::WorldReached, *world);
}

// ---- scene changes ----------------------------------------------------------------------------

void StateManager::enterSideScene(const std::string& scene) {
  // spawnScene is left alone, so the scene to restart from stays the same while the side scene is
  // the one loaded.
  loadScene = scene;
  SaveScene();
}

void StateManager::enterSection(const std::string& scene) {
  // Reset and saved before loadScene changes, so the cleared spawn data goes under the section
  // being left. The new section starts from the same cleared values in memory.
  ResetSpawn();
  SaveSpawn();
  spawnScene = scene;
  loadScene = scene;
  SaveScene();
}

void StateManager::completeWorld(const std::string& nextWorld) {
  // Must come before ResetLive, or the best result would be recorded as the 3 starting lives.
  HighestLivesSave();
  ResetLive();
  SaveLive();
  // Points loadScene back at the world's main scene, so the SaveSpawn below clears the checkpoint
  // of the finished world's beginning rather than of its last section.
  ResetScene();
  SaveScene();
  ResetSpawn();
  SaveSpawn();
  // After the last world the game is over: the panel's Next leaves for the menu (or whatever
  // non-world scene the goal names) and no world's saved progress is written under that name.
  if (!worldNumber(nextWorld)) {
    // Changed in memory only: mainScene still names the finished world, and the highest open world
    // stays as saved.
    loadScene = nextWorld;
    return;
  }
  // Set first, because the keys used below are built from it. ResetScene then supplies the new
  // world's own name as the fallback, and GetScene replaces it if a section was saved. Since
  // mainScene is now the next world, finishing world 3 towards world 4 makes WorldReachedSave
  // record 4.
  mainScene = nextWorld;
  ResetScene();
  GetScene();
  SaveScene();
  WorldReachedSave();
}

void StateManager::comeOutAtSpawnPoint(int32_t index) {
  spawnFrom = keys::SpawnFromPoint;
  // Keeps the further of the two points: coming out at point 1 after reaching point 2 leaves 2.
  // The restart is switched to points even if the index does not change.
  spawnPointIdx = std::max(spawnPointIdx, index);
  SaveSpawn();
}

}  // namespace game
