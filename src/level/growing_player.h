#pragma once
// Whether an object carries the player's state component with its `isGrowing` flag raised.

#include "platform/core/object.h"

namespace game {

bool isGrowingPlayer(const tw::GameObject& object);

}  // namespace game
