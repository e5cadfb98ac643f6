/*
 * Gathers the game's component types in one registry, pairing each with a text name. Enemy and
 * level components come in through functions of their own; the types listed directly are those of
 * the flow, freeplay and player code and the pipes.
 */
#include "flow/register_game.h"

#include "enemies/register_enemies.h"
#include "flow/button_shortcut.h"
#include "flow/course_objects.h"
#include "flow/finish_pipes.h"
#include "flow/flag_pole.h"
#include "flow/main_menu.h"
#include "flow/navigation_manager.h"
#include "flow/saybon.h"
#include "flow/splash.h"
#include "flow/state_manager.h"
#include "flow/update_info.h"
#include "flow/world_manager.h"
#include "freeplay/gamemanager.h"
#include "freeplay/gethp.h"
#include "freeplay/hpdjs.h"
#include "freeplay/menu.h"
#include "freeplay/nopoup.h"
#include "freeplay/qiandao.h"
#include "freeplay/showtxt.h"
#include "freeplay/ui_data.h"
#include "freeplay/usepoup.h"
#include "level/pipes.h"
#include "level/register_level.h"
#include "player/bullet.h"
#include "player/doudong.h"
#include "player/main_camera.h"
#include "player/player.h"
#include "player/player_movement.h"
#include "player/short_lived.h"

namespace game {

// Each string repeats the spelling of its class, lower-case names included. The compiler does not
// check that the two agree, so renaming a class leaves its registered name as it was until the
// string is changed too.
void registerGameComponents(tw::ComponentRegistry& registry) {
  registry.add<StateManager>("StateManager");
  registry.add<WorldManager>("WorldManager");
  registry.add<ButtonShortcut>("ButtonShortcut");
  registry.add<MainMenu>("MainMenu");
  registry.add<FlagPole>("FlagPole");
  registry.add<Castle>("Castle");
  // Registered under its own name although it derives from CrouchPipe; the base class gets no
  // entry in this function.
  registry.add<FinishPipe>("FinishPipe");
  registry.add<FinishSidePipe>("FinishSidePipe");
  registry.add<Saybon>("Saybon");
  registry.add<CheckpointFlag>("CheckpointFlag");
  registry.add<KillPlane>("KillPlane");
  registry.add<gamemanager>("gamemanager");
  registry.add<hpdjs>("hpdjs");
  registry.add<UIData>("UIData");
  registry.add<nopoup>("nopoup");
  registry.add<gethp>("gethp");
  registry.add<usepoup>("usepoup");
  registry.add<menu>("menu");
  registry.add<showtxt>("showtxt");
  registry.add<qiandao>("qiandao");
  registry.add<Splash>("Splash");
  registry.add<NavigationManager>("NavigationManager");
  registry.add<UpdateInfo1>("UpdateInfo1");
  registry.add<UpdateInfo2>("UpdateInfo2");
  registry.add<PlayerMovement>("PlayerMovement");
  registry.add<MainCamera>("MainCamera");
  registry.add<MainCameraAspectRatio>("MainCameraAspectRatio");
  registry.add<doudong>("doudong");
  registry.add<Player>("Player");
  registry.add<zidan>("zidan");
  registry.add<DestroyAfterDelay>("DestroyAfterDelay");
  registry.add<DestroyOutOfScreen>("DestroyOutOfScreen");
  registry.add<Fire>("Fire");
  // These two calls add to the same registry, so a new enemy or level component belongs in its
  // group's function, not in this list.
  registerEnemyComponents(registry);
  registerLevelComponents(registry);
  registry.add<WarpPipe>("WarpPipe");
  registry.add<RocketPipe>("RocketPipe");
  registry.add<PushbackPipe>("PushbackPipe");
}

}  // namespace game
