#pragma once
// The two finish pipes. The vertical one sits on a platform in the pipe's mouth: a player standing
// across the mouth who crouches is carried down, and at the bottom the level is handed over. The
// sideways one walks the player in once it enters its zone and hands over at the contact inside.

#include <string>

#include "flow/goal_hand_over.h"
#include "level/pipes.h"
#include "platform/core/game.h"
#include "platform/present/audio_source.h"

namespace game {

/// The vertical finish pipe: the crouch entry of the warp pipes, and at the bottom the level's end.
class FinishPipe : public CrouchPipe {
 public:
  tw::Ref<WorldManager> t_WorldManager;
  std::string nextScene;
  bool completedWorld = false;

  static void describe(tw::TypeBuilder<FinishPipe>& t);
  void onCreate() override;
  void onStep() override;

 private:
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
