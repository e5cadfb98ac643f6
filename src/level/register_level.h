#pragma once
// Registers the blocks and the pick-ups.

#include "platform/core/component_type.h"

namespace game {

void registerLevelComponents(tw::ComponentRegistry& registry);

}  // namespace game
