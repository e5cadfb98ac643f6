#pragma once
// The two finish pipes. The vertical one sits on a platform in the pipe's mouth: a player standing
// across the mouth who crouches is carried down, and at the bottom the level is handed over. The
// sideways one walks the player in once it enters its zone and hands over at the contact inside.

#include <string>

#include "flow/goal_hand_over.h"
#include "platform/core/component_type.h"
#include "platform/present/audio_source.h"

namespace game {

class PlayerMovement;

class FinishPipe : public tw::Component {
 public:
  tw::Ref<WorldManager> t_WorldManager;
  /// The children "Start Catch" and "End Catch": the ends of the detection line across the mouth.
  tw::Ref<tw::GameObject> startCatch;
  tw::Ref<tw::GameObject> endCatch;
  tw::Ref<PlayerMovement> playerMovement;
  /// The player is in contact with the platform.
  bool isPlayer = false;
  /// The child "Platform Stop" of this object's parent: the lowest point of the descent.
  tw::Ref<tw::GameObject> stop;
  /// The platform is carrying the player down.
  bool isMoving = false;
  /// The player has entered; never reset.
  bool entered = false;
  /// Descent per physics step, world units.
  float platformVelocityY = -0.05f;
  std::string nextScene;
  bool completedWorld = false;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* pipeDownClip = nullptr;

  static void describe(tw::TypeBuilder<FinishPipe>& t);
  void onCreate() override;
  void onFrame() override;
  void onStep() override;
  void onContactBegin(const tw::Contact& contact) override;
  void onContactPersist(const tw::Contact& contact) override;
  void onContactEnd(const tw::Contact& contact) override;

 private:
  void showCrouchButton(bool shown);
  GoalHandOver handOver;
};

class FinishSidePipe : public tw::Component {
 public:
  tw::Ref<WorldManager> t_WorldManager;
  /// The player has entered the pipe's zone.
  bool reachedPortal = false;
  std::string nextScene;
  bool completedWorld = false;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* pipeSideClip = nullptr;

  static void describe(tw::TypeBuilder<FinishSidePipe>& t);
  void onCreate() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onContactBegin(const tw::Contact& contact) override;

 private:
  GoalHandOver handOver;
};

}  // namespace game
