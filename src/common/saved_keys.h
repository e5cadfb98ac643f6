#pragma once
// Every key of the saved preferences, and the one rule that forms per-scene keys.
//
// Per-scene keys: take the scene name, remove every " " (only the space character), append the suffix
// with no separator. "WORLD 01" + Lives gives "WORLD01Lives"; names differing only in spaces share keys.

#include <string>
#include <string_view>

namespace game::keys {

// Suffixes of the keys formed from a scene name (see sceneKey).
/// int, default 3: lives left in the world's run (main scene).
inline constexpr const char* Lives = "Lives";
/// int, absent until a completion: best lives count the world was completed with (main scene).
inline constexpr const char* HighestLives = "HighestLives";
/// string: the scene a death sends the player back to (main scene).
inline constexpr const char* spawnScene = "spawnScene";
/// string: the scene loaded when the world is (re)entered (main scene).
inline constexpr const char* loadScene = "loadScene";
/// string: "point" when entering at a spawn point, otherwise through a pipe (scene to load).
inline constexpr const char* SpawnFrom = "SpawnFrom";
/// The value of SpawnFrom for an entry at a spawn point.
inline constexpr const char* SpawnFromPoint = "point";
/// int: index of the spawn point (scene to load).
inline constexpr const char* SpawnPointIdx = "SpawnPointIdx";
/// int: index of the entry pipe (scene to load).
inline constexpr const char* SpawnPipeIdx = "SpawnPipeIdx";

// Whole keys.
/// int: highest world number the player may enter.
inline constexpr const char* WorldReached = "WorldReached";
/// int: older name of the world progress, moved to WorldReached at menu start.
inline constexpr const char* LevelReached = "LevelReached";
/// float, default 0.35: music volume, 0 (off) or 0.35 (on).
inline constexpr const char* musicVolume = "musicVolume";
/// int, default 20: the life stock.
inline constexpr const char* hp = "hp";
/// int, default 0: invincibility items held.
inline constexpr const char* jinshennum = "jinshennum";
/// int, default 0: shield items held.
inline constexpr const char* dunnum = "dunnum";
/// int: reference of the life-stock regeneration, whole local seconds since 1970.
inline constexpr const char* starttime = "starttime";
/// string "yyyy-MM-dd": date of the sign-in cycle's last claim.
inline constexpr const char* qiandaoday = "qiandaoday";
/// int, 0 to 7: days claimed in the sign-in cycle.
inline constexpr const char* qiandaonum = "qiandaonum";
/// int: 1 once today's sign-in reward was claimed.
inline constexpr const char* isget = "isget";
/// string: every day the new-day test answered yes, long date texts joined by "/".
inline constexpr const char* AllDay = "AllDay";

/// The key of `suffix` for a scene: the name without its spaces, then the suffix.
std::string sceneKey(std::string_view sceneName, std::string_view suffix);

}  // namespace game::keys
