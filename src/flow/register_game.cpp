#include "flow/register_game.h"

#include "enemies/register_enemies.h"
#include "flow/state_manager.h"
#include "flow/world_manager.h"
#include "freeplay/gamemanager.h"
#include "freeplay/hpdjs.h"
#include "freeplay/nopoup.h"
#include "freeplay/ui_data.h"
#include "level/register_level.h"
#include "player/player_movement.h"

namespace game {

void registerGameComponents(tw::ComponentRegistry& registry) {
  registry.add<StateManager>("StateManager");
  registry.add<WorldManager>("WorldManager");
  registry.add<gamemanager>("gamemanager");
  registry.add<hpdjs>("hpdjs");
  registry.add<UIData>("UIData");
  registry.add<nopoup>("nopoup");
  registry.add<PlayerMovement>("PlayerMovement");
  registerEnemyComponents(registry);
  registerLevelComponents(registry);
}

}  // namespace game
