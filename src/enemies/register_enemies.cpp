#include "enemies/register_enemies.h"

#include "enemies/enemy.h"

namespace game {

void registerEnemyComponents(tw::ComponentRegistry& registry) {
  registry.add<Enemy>("Enemy");
}

}  // namespace game
