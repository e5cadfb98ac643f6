#pragma once
// Registers every game component under its class name.

#include "platform/component_type.h"

namespace game {

void registerGameComponents(tw::ComponentRegistry& registry);

}  // namespace game
