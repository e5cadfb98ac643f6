#pragma once
// The level orchestrator. For now it only carries the pause flag the player's controller reads.

#include "platform/core/component_type.h"

namespace game {

class WorldManager : public tw::Component {
 public:
  /// The level is paused (the pole slide stands still).
  bool gamePaused = false;

  static void describe(tw::TypeBuilder<WorldManager>& t);
};

}  // namespace game
