#pragma once
// Registers the enemy contract, the walker and the spawners.

#include "platform/core/game.h"

namespace game {

void registerEnemyComponents(tw::ComponentRegistry& registry);

}  // namespace game
