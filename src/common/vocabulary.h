#pragma once
// The strings scenes and code share to find and recognise one another. Every value is used exactly as
// written (case-sensitive, spaces included); scenes must use the same ones.

#include <optional>
#include <string_view>

namespace game {

/// Object tags. Tests are `tagContains` (hierarchical, "/" separated) or `tagIs` (exact).
namespace tags {
inline constexpr const char* Player = "Player";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* EnemyImmortal = "Enemy/Immortal";
inline constexpr const char* EnemyRolling = "Enemy/Rolling";
inline constexpr const char* EnemyShrinking = "Enemy/Shrinking";
inline constexpr const char* EnemyRobot = "Enemy/Robot";
inline constexpr const char* Platform = "Platform";
inline constexpr const char* PlatformFalling = "Platform/Falling";
inline constexpr const char* Goal = "Goal";
inline constexpr const char* GoalBottom = "Goal/Bottom";
inline constexpr const char* GoalPole = "Goal/Pole";
inline constexpr const char* SuperMushroom = "Super Mushroom";
inline constexpr const char* Trap = "Trap";
inline constexpr const char* Bullet = "zidan";
}  // namespace tags

/// Physics layers by name; numbers come from the project settings.
namespace layers {
inline constexpr const char* Default = "Default";
inline constexpr const char* Ground = "Ground";
inline constexpr const char* MovingPlatform = "Moving Platform";
inline constexpr const char* FallingToKillPlane = "Falling to Kill Plane";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* ThirdPartEnemy = "3rd Part Enemy";
inline constexpr const char* EnemyDetector = "Enemy Detector";
inline constexpr const char* PlayerDetector = "Player Detector";
inline constexpr const char* NonPlayerDetector = "Non-Player Detector";
inline constexpr const char* Collectible = "Collectible";
/// The one layer tested by number: the player's bullet dies on it.
inline constexpr int BulletStopperNumber = 9;
}  // namespace layers

/// Sorting layer a dying character is drawn on, in front of the level.
namespace sortingLayers {
inline constexpr const char* ForegroundEffect = "Foreground Effect";
}

/// Scene objects found by name (first active object of that name).
namespace objects {
inline constexpr const char* WorldManager = "World Manager";
inline constexpr const char* WorldStarter = "World Starter";
inline constexpr const char* SpawnPoints = "Spawn Points";
inline constexpr const char* Player = "Neko";
inline constexpr const char* Canvas = "Canvas";
inline constexpr const char* GameManager = "gameManager";
inline constexpr const char* CameraBoundary = "Camera Boundary";
inline constexpr const char* PauseButton = "Pause Button";
inline constexpr const char* InvincibilityButton = "jinshenBtn";
inline constexpr const char* ShieldButton = "dunBtn";
inline constexpr const char* BulletButton = "zidanattackBtn";
inline constexpr const char* BulletOrigin = "zidancreate";
inline constexpr const char* InvincibilityCount = "jinshennum";
inline constexpr const char* ShieldCount = "dunnum";
inline constexpr const char* WorldPanel = "Panelworld";
}  // namespace objects

/// Children found by name under a component's own object.
namespace children {
inline constexpr const char* GroundCheck1 = "Ground Check 1";
inline constexpr const char* GroundCheck2 = "Ground Check 2";
inline constexpr const char* Text = "Text";
inline constexpr const char* Top = "Top";
inline constexpr const char* Bottom = "Bottom";
inline constexpr const char* Left = "Left";
inline constexpr const char* Right = "Right";
inline constexpr const char* Flag = "Flag";
inline constexpr const char* FlagStop = "Flag Stop";
inline constexpr const char* StartCatch = "Start Catch";
inline constexpr const char* EndCatch = "End Catch";
inline constexpr const char* PlatformStop = "Platform Stop";
inline constexpr const char* Brick = "Brick";
inline constexpr const char* Detector = "Detector";
inline constexpr const char* BridgePieces = "Bridge Pieces";
inline constexpr const char* ThrowPos = "Throw Pos";
}  // namespace children

/// Animation parameters.
namespace anim {
// Triggers.
inline constexpr const char* respawn = "respawn";
inline constexpr const char* flipping = "flipping";
inline constexpr const char* growing = "growing";
inline constexpr const char* stomping = "stomping";
inline constexpr const char* falling = "falling";
inline constexpr const char* deactivated = "deactivated";
inline constexpr const char* isShrinkingTrigger = "isShrinking";
// Bools.
inline constexpr const char* isJumping = "isJumping";
inline constexpr const char* isFalling = "isFalling";
inline constexpr const char* isCrouching = "isCrouching";
inline constexpr const char* isClimbing = "isClimbing";
inline constexpr const char* isMonster = "isMonster";
inline constexpr const char* isThrowing = "isThrowing";
inline constexpr const char* isShrinking = "isShrinking";
inline constexpr const char* on = "on";
// Floats.
inline constexpr const char* absSpeed = "absSpeed";
}  // namespace anim

/// Input actions; the joystick variant of an action is its name followed by `JoystickSuffix`.
namespace actions {
inline constexpr const char* Horizontal = "Horizontal";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* Dash = "Dash";
inline constexpr const char* Crouch = "Crouch";
inline constexpr const char* Submit = "Submit";
inline constexpr const char* JoystickSuffix = "X360";
}  // namespace actions

/// Loadable objects instantiated by name (assets/resources/NAME.json).
namespace resources {
inline constexpr const char* Bullet = "zidan";
inline constexpr const char* NoItemsPanel = "nopoup";
inline constexpr const char* LivesByAdvertPanel = "gethp";
inline constexpr const char* UseItemPanel = "usepoup";
}  // namespace resources

/// Operations a component asks to have called on itself after a delay.
namespace delayedCalls {
inline constexpr const char* Des = "Des";
inline constexpr const char* animatorshow = "animatorshow";
inline constexpr const char* enterplay = "enterplay";
inline constexpr const char* zhonggaoclose = "zhonggaoclose";
inline constexpr const char* jinshenclose = "jinshenclose";
inline constexpr const char* showclose = "showclose";
}  // namespace delayedCalls

namespace scenes {
inline constexpr const char* MainMenu = "Main Menu";
/// Every scene of a world starts with this (upper case) followed by the two-digit world number.
inline constexpr std::string_view WorldPrefix = "WORLD ";
}  // namespace scenes

/// The world number of a scene name: characters 6 and 7 as a decimal number ("WORLD 03" gives 3);
/// empty when the name is too short or those characters are not digits.
std::optional<int> worldNumber(std::string_view sceneName);

}  // namespace game
