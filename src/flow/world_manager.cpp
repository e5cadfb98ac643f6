#include "flow/world_manager.h"

namespace game {

void WorldManager::describe(tw::TypeBuilder<WorldManager>& t) {
  t.field("gamePaused", &WorldManager::gamePaused);
}

}  // namespace game
