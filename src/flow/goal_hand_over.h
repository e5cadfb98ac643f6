#pragma once
// The end every goal shares: either the level continues the world in another scene (loaded after the
// delay), or it completes the world (the complete panel opens after the delay and the player moves on
// from it).

#include <string>

#include "common/player_test.h"
#include "flow/world_manager.h"

namespace game {

/// Hands the level over once; later calls do nothing (a goal that is touched again changes nothing).
class GoalHandOver {
 public:
  void run(WorldManager& manager, const std::string& nextScene, bool completedWorld, float delay) {
    if (done_) return;
    done_ = true;
    if (completedWorld) {
      manager.SetNextScene(nextScene, SceneChange::CompleteWorld);
      manager.CompleteWorldAlert(delay);
    } else {
      manager.SetNextScene(nextScene, SceneChange::NextSection);
      manager.LoadNextScene(delay);
    }
  }
  bool done() const { return done_; }

 private:
  bool done_ = false;
};

/// The scene's one orchestrator, required (see scene_parts.h).
WorldManager& sceneWorldManager(const tw::Component& asking);

}  // namespace game
