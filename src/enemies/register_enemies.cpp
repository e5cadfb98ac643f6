/*
 * Adds the enemy components, the walker and the spawners to the registry it is given, each under a
 * string equal to its class name. Shared bases such as MonsterLook, PlatformFuse and SpawnZone are
 * not added, only the concrete types built on them; Enemy is both a base and an entry of its own.
 */
#include "enemies/register_enemies.h"

#include "enemies/ambushers.h"
#include "enemies/boss.h"
#include "enemies/enemy.h"
#include "enemies/enemy_pipe.h"
#include "enemies/eruption_movement.h"
#include "enemies/ghosts.h"
#include "enemies/object_movement.h"
#include "enemies/parachute_ghost.h"
#include "enemies/robot.h"
#include "enemies/small_kinds.h"
#include "enemies/spawn_plane.h"

namespace game {

// The compiler does not compare a string with its type, so renaming a class leaves the old key in
// place. A new component type needs its own line here.
void registerEnemyComponents(tw::ComponentRegistry& registry) {
  registry.add<Enemy>("Enemy");
  registry.add<ObjectMovement>("ObjectMovement");
  registry.add<SpawnPlane>("SpawnPlane");
  registry.add<EruptionPlane>("EruptionPlane");
  registry.add<EruptionMovement>("EruptionMovement");
  registry.add<EnemyPipe>("EnemyPipe");
  registry.add<Ghost>("Ghost");
  registry.add<RocketGhost>("RocketGhost");
  registry.add<SpikedGhost>("SpikedGhost");
  registry.add<SealGhost>("SealGhost");
  registry.add<FlyingBoone>("FlyingBoone");
  registry.add<ParachuteGhost>("ParachuteGhost");
  registry.add<Boss>("Boss");
  registry.add<BossMovement>("BossMovement");
  registry.add<Robot>("Robot");
  registry.add<Dragonfly>("Dragonfly");
  registry.add<CatThwomp>("CatThwomp");
  registry.add<CloudEvil>("CloudEvil");
  registry.add<StarmanTroll>("StarmanTroll");
  registry.add<KumarBear>("KumarBear");
  registry.add<PoisonousMushroom>("PoisonousMushroom");
  registry.add<LavaBubble>("LavaBubble");
  registry.add<Fireball>("Fireball");
  registry.add<SmallFireball>("SmallFireball");
}

}  // namespace game
