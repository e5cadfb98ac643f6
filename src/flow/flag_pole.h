#pragma once
// The flag pole and its castle: touching the pole from the side lowers its flag; reaching the castle
// afterwards raises the castle's flag, plays the end-of-level music and, once the flag is up, hands the
// level over. The player's own slide down the pole and jump off its foot are its contact rule's.

#include <string>

#include "flow/goal_hand_over.h"
#include "platform/core/game.h"
#include "platform/present/audio_source.h"

namespace game {

class FlagPole : public tw::Component {
 public:
  /// The player has touched the pole from the side; read by the castle.
  bool moveFlag = false;
  /// The children "Flag" and "Flag Stop" (where the lowered flag stops), found at creation.
  tw::Ref<tw::GameObject> flag;
  tw::Ref<tw::GameObject> flagStop;
  /// Flag displacement per physics step, world units (downwards).
  float flagVelocityY = -0.08f;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* flagpoleClip = nullptr;

  static void describe(tw::TypeBuilder<FlagPole>& t);
  void onCreate() override;
  void onStep() override;
  void onContactBegin(const tw::Contact& contact) override;
};

class Castle : public tw::Component {
 public:
  // Found at creation.
  tw::Ref<WorldManager> t_WorldManager;
  tw::Ref<FlagPole> flagPole;
  /// The castle flag is rising.
  bool moveFlag = false;
  /// The castle's children "Flag" and "Flag Stop" (where the raised flag stops).
  tw::Ref<tw::GameObject> flag;
  tw::Ref<tw::GameObject> flagStop;
  /// Flag displacement per physics step, world units (upwards).
  float flagVelocityY = 0.025f;
  std::string nextScene;
  bool completedWorld = false;

  static void describe(tw::TypeBuilder<Castle>& t);
  void onCreate() override;
  void onStep() override;
  void onContactBegin(const tw::Contact& contact) override;

 private:
  GoalHandOver handOver;
};

/// Moves a flag vertically by `dy`, keeping its horizontal place, in the plane (depth 0).
void moveFlagBy(tw::GameObject& flag, float dy);

}  // namespace game
