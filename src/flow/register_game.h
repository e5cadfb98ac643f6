#pragma once
// Registers every game component under its class name.

#include "platform/core/game.h"

namespace game {

void registerGameComponents(tw::ComponentRegistry& registry);

}  // namespace game
