#pragma once
// Two objects on the level's course: a checkpoint that moves the restart point forward (never back),
// and the kill plane under the level, which kills the player and removes anything else falling in.

#include "platform/core/game.h"

namespace game {

class WorldManager;

class CheckpointFlag : public tw::Component {
 public:
  /// The spawn point this checkpoint activates: one of the children of "Spawn Points".
  tw::Ref<tw::GameObject> spawnPoint;

  static void describe(tw::TypeBuilder<CheckpointFlag>& t);
  void onStart() override;
  void onContactBegin(const tw::Contact& contact) override;
  /// A checkpoint is usually a trigger, so the player runs through it; it counts the same.
  void onTriggerEnter(const tw::TriggerContact& contact) override;

 private:
  void reached();
  /// Index of `spawnPoint` among its siblings, found at start.
  int32_t spawnPointIdx = 0;
};

class KillPlane : public tw::Component {
 public:
  tw::Ref<WorldManager> t_WorldManager;

  static void describe(tw::TypeBuilder<KillPlane>& t);
  void onCreate() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;
};

}  // namespace game
