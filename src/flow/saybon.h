#pragma once
// The figure at the end of a castle level: it walks the player up when it enters its zone, and at the
// contact shows its three-line message on real time, plays the end-of-castle music and hands over.

#include <string>

#include "flow/goal_hand_over.h"
#include "platform/core/game.h"

namespace game {

class Saybon : public tw::Component {
 public:
  std::string nextScene;
  bool completedWorld = false;
  tw::Ref<WorldManager> t_WorldManager;
  /// The three lines of the message, hidden until shown.
  tw::Ref<tw::GameObject> line1Message;
  tw::Ref<tw::GameObject> line2Message;
  tw::Ref<tw::GameObject> line3Message;

  static void describe(tw::TypeBuilder<Saybon>& t);
  void onCreate() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onContactBegin(const tw::Contact& contact) override;

 private:
  tw::Sequence ShowMessageCo();
  bool messageStarted = false;
  GoalHandOver handOver;
};

}  // namespace game
