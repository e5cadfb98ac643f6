/*
 * Tests the pointer before reading its tag, so callers may pass null.
 */
#include "common/player_test.h"

#include "common/vocabulary.h"
#include "platform/core/object.h"

namespace game {

bool isPlayer(const tw::GameObject* object) {
  return object && object->tagContains(tags::Player);
}

}  // namespace game
