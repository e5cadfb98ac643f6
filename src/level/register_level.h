#pragma once
// Registers the blocks and the pick-ups.

#include "platform/core/game.h"

namespace game {

void registerLevelComponents(tw::ComponentRegistry& registry);

}  // namespace game
