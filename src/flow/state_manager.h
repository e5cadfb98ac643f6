#pragma once
// The run state that outlives scene loads: the world being played, the scene a death returns to, the
// scene loaded next, where the player enters it, and the lives of the world's run.
//
// Rules of use:
// - One instance per run: the first one created keeps its object across scene loads; a later one
//   destroys its own object at once (so every level may carry one and be started directly).
// - Other components reach it through `Instance`. It does nothing per frame.
// - Each group of fields has Reset (defaults), Get (load, falling back to the field's current value)
//   and Save. Callers that want the default where nothing is saved call Reset before Get.

#include <cstdint>
#include <string>

#include "platform/core/game.h"

namespace game {

class StateManager : public tw::Component {
 public:
  /// The live instance; null until the first one is created.
  static inline StateManager* Instance = nullptr;

  /// Lives left in the world's run; the saved copy is authoritative.
  int32_t lives = 0;
  /// Copy of `lives` taken when a level starts, decremented with it on each death (result texts).
  int32_t livesCurrent = 0;
  /// The world's main scene name ("WORLD 01"); prefix of the world's saved keys.
  std::string mainScene;
  /// The scene play restarts in after a death (the furthest section reached).
  std::string spawnScene;
  /// The scene the next scene load goes to.
  std::string loadScene;
  /// The scene running now, set when a level starts.
  std::string currentScene;
  /// "point": the player enters `loadScene` at a spawn point; anything else: through a pipe.
  std::string spawnFrom;
  /// Index of the spawn point (child of "Spawn Points").
  int32_t spawnPointIdx = 0;
  /// Index of the entry pipe; kept with the spawn fields.
  int32_t spawnPipeIdx = 0;

  static void describe(tw::TypeBuilder<StateManager>& t);

  void ConfigNewGame();
  void ConfigNewWorld();
  void ResetScene();
  void GetScene();
  void SaveScene();
  void ResetLive();
  void GetLive();
  void SaveLive();
  void ResetSpawn();
  void GetSpawn();
  void SaveSpawn();
  void RemoveOneLive();
  void HighestLivesSave();
  void WorldReachedSave();

  // What scene changes do to the run state, each saved at once.
  /// A side scene (a room, or back from one): only the scene to load changes.
  void enterSideScene(const std::string& scene);
  /// The next section: play goes on there, and a death returns there, from its first spawn point.
  void enterSection(const std::string& scene);
  /// The world is complete: its lives and spawn start over and `nextWorld` becomes the world played;
  /// a `nextWorld` that is no world (the menu, after the last world) is only the scene loaded next.
  void completeWorld(const std::string& nextWorld);
  /// The player comes out of the next scene at spawn point `index`, or at a later one already reached.
  void comeOutAtSpawnPoint(int32_t index);

  void onCreate() override;
  void onDestroy() override;

 private:
  std::string mainKey(const char* suffix) const;
  std::string loadKey(const char* suffix) const;
};

}  // namespace game
