/*
 * Ties level component classes to the names under which the registry knows them, one call for each
 * class.
 */
#include "level/register_level.h"

#include "level/brick_block.h"
#include "level/bridges.h"
#include "level/destroy_block.h"
#include "level/firebar.h"
#include "level/items.h"
#include "level/moving_platforms.h"
#include "level/piece_block.h"
#include "level/question_block.h"
#include "level/switches.h"
#include "level/traps.h"
#include "level/used_block.h"

namespace game {

// Every type registered here needs its full definition, hence the component headers above. A new
// component needs both its include and its line here.
void registerLevelComponents(tw::ComponentRegistry& registry) {
  // Type and string are independent arguments: the compiler checks the type, but a misspelt string
  // still builds.
  registry.add<QuestionBlock>("QuestionBlock");
  registry.add<BrickBlock>("BrickBlock");
  registry.add<UsedBlock>("UsedBlock");
  registry.add<DestroyBlock>("DestroyBlock");
  registry.add<PieceBlock>("PieceBlock");
  registry.add<Coin>("Coin");
  registry.add<SuperMushroom>("SuperMushroom");
  registry.add<Starman>("Starman");
  registry.add<Fireflower>("Fireflower");
  registry.add<Greenball>("Greenball");
  registry.add<GroundFallingTrap>("GroundFallingTrap");
  // Inherits its behaviour from GroundFallingTrap but is a class of its own with its own
  // describe(), so it gets a separate entry.
  registry.add<PlatformFallingTrap>("PlatformFallingTrap");
  registry.add<PlatformBreakingTrap>("PlatformBreakingTrap");
  registry.add<GroundSplittingTrap>("GroundSplittingTrap");
  registry.add<BrickFallingTrap>("BrickFallingTrap");
  registry.add<PlatformGlidingTrap>("PlatformGlidingTrap");
  registry.add<SpikeTrap>("SpikeTrap");
  registry.add<PatrolVertical>("PatrolVertical");
  registry.add<MovingPlatformVerticalSpawner>("MovingPlatformVerticalSpawner");
  registry.add<MovingPlatformObjectDetector>("MovingPlatformObjectDetector");
  registry.add<SwordBridge>("SwordBridge");
  registry.add<PieceBridge>("PieceBridge");
  registry.add<OnOffBlock>("OnOffBlock");
  registry.add<FirebarOnOffBlock>("FirebarOnOffBlock");
  registry.add<PSwitch>("PSwitch");
  registry.add<Firebar>("Firebar");
}

}  // namespace game
