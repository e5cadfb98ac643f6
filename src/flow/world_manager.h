#pragma once
// The level orchestrator, one per level scene on the object "World Manager". It starts the level
// (item flags, run state, the player at the spawn position, music, the no-items panel), runs the death
// cycle and the restart panel, performs every scene change of a level, shows the world-complete panel,
// and owns pause and music.
//
// Rules of use:
// - Goals and warp pipes change scenes only through `SetNextScene` (the run state) and then
//   `LoadNextScene` (the load, after real seconds that stand still while paused).
// - Fatal contacts and the kill plane call `PlayerRespawn`; a second call during a death cycle is ignored.
// - Waits of the death cycle, of panels, of pause and resume and of scene loads run on real time, since
//   the time scale is 0 from 2 s into a death and while paused.
// - Named scene objects it needs ("Spawn Points", "Neko", "Canvas", the item buttons) that are missing
//   give one error line naming the scene and the object; the level goes on without them.

#include <string>
#include <vector>

#include "platform/core/game.h"
#include "platform/present/animator.h"
#include "platform/present/audio_source.h"
#include "platform/present/ui.h"

namespace game {

/// What a scene change does to the run state: the options of SetNextScene, by their numbers.
enum class SceneChange : int32_t {
  /// The world is complete: its lives and spawn start over, and the next world is the one played.
  CompleteWorld = 1,
  /// The next section of the world: a death now returns the player there.
  NextSection = 2,
  /// A side scene (a room, or back from one): only the scene to load changes.
  SideScene = 3,
};

class PlayerMovement;

class WorldManager : public tw::Component {
 public:
  /// The player's controller, found at level start.
  tw::Ref<PlayerMovement> m_PlayerMovement;

  // Panels (scene data).
  /// Dimming background behind every panel.
  tw::Ref<tw::GameObject> panelBackground;
  tw::Ref<tw::GameObject> pausePanel;
  /// The death panel; its child with index 3 is the restart button.
  tw::Ref<tw::GameObject> restartPanel;
  tw::Ref<tw::GameObject> completePanel;
  /// Navigation buttons shown with every panel.
  tw::Ref<tw::GameObject> navigationPanel;

  // Buttons and their faces (scene data).
  tw::Ref<tw::Button> pauseButton;
  /// Pause button face while playing, and while paused.
  const tw::Sprite* pauseImage = nullptr;
  const tw::Sprite* playImage = nullptr;
  tw::Ref<tw::Button> soundButton;
  /// Sound button face for music on, and off.
  const tw::Sprite* soundOnImage = nullptr;
  const tw::Sprite* soundOffImage = nullptr;

  /// Real-time animators switched to game time for the length of a pause.
  std::vector<tw::Ref<tw::Animator>> unscaledAnimators;
  /// Time scale and `musicPaused` saved when pausing.
  float pausePrevTimeScale = 1.0f;
  bool pausePrevMusicPaused = false;
  /// The game is paused (scene loads, music changes and the pole slide stand still).
  bool gamePaused = false;
  /// The level music must not play (paused or dead).
  bool musicPaused = false;

  // Sound (scene data).
  tw::Ref<tw::AudioSource> playMusicSource;
  /// Plays the death sound.
  tw::Ref<tw::AudioSource> playSoundSource;
  /// Plays the pause and click sound.
  tw::Ref<tw::AudioSource> pauseSoundSource;
  const tw::AudioClip* worldMusic = nullptr;
  const tw::AudioClip* pauseClip = nullptr;
  /// Death sound; its length is also a wait of the death cycle.
  const tw::AudioClip* deathClip = nullptr;
  /// End-of-level and end-of-castle music; their lengths are the goals' delays.
  const tw::AudioClip* worldCompleteClip = nullptr;
  const tw::AudioClip* castleCompleteClip = nullptr;

  // Item buttons.
  /// Seconds of invincibility elapsed, on game time; 0 whenever invincibility is off.
  float jinshentime = 0.0f;
  /// The point bullets start from, found by name ("zidancreate") at each shot.
  tw::Ref<tw::GameObject> zidancreate;
  /// Plays the firing sound `attack`.
  tw::Ref<tw::AudioSource> playersource;
  const tw::AudioClip* attack = nullptr;

  static void describe(tw::TypeBuilder<WorldManager>& t);

  // Level flow.
  void PlayerRespawn();
  /// The operation by name: `opt` is a SceneChange number; any other number changes nothing.
  void SetNextScene(std::string nextScene, int opt);
  void SetNextScene(const std::string& nextScene, SceneChange change);
  void LoadNextScene(float delay);
  void CompleteWorldAlert(float delay);
  void RestartWorld(float delay);
  void RestartWorldAlert(float delay);
  void LoadMainMenu();
  /// Where the player enters: the saved spawn point, or the fixed pipe exit.
  tw::Vec3 FindSpawnPosition();

  // Pause, music and sound.
  void PauseWorld();
  void ReplayWorld();
  void PauseMusic();
  void CheckMusicVolume();
  void UpdateMusicVolume();
  void ChangeMusic(const tw::AudioClip* clip, float delay);
  void PlayerCompleteWorld();
  void PlayerCompleteCastle();

  // Item buttons.
  /// The invincibility button: uses an item, or asks for a video (codes 3 and 8).
  void jinshenopen();
  /// Starts invincibility without using an item (the use-item panel, after a video).
  void jinshenviewsuccess();
  /// Ends invincibility; a delayed call 30 s of game time after it started.
  void jinshenclose();
  /// The shield button: uses an item, or asks for a video (codes 4 and 9).
  void dun();
  /// The bullet button: fires one bullet from "zidancreate", every press.
  void zidan();

  bool respawning() const { return isRespawning; }

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

 private:
  // Level start.
  void startLevel();
  void placePlayer();
  void offerItemsWhenNoneHeld();
  void confirmShortcut();
  /// The restart panel's restart button (its child 3), or null.
  tw::Button* restartButton() const;
  void showItems();
  void countDownInvincibility();
  void startInvincibility();
  void tintPlayer(tw::Color color);
  void showInvincibilityChildren(bool shown);
  void playItemClick();
  void askForVideo(int32_t code);
  /// Finds the scene's parts the level works with (see the .cpp for which it needs).
  void findLevelParts();

  // Timed sequences.
  tw::Sequence PlayerRespawnCo();
  tw::Sequence RestartWorldAlertCo(float delay);
  tw::Sequence LoadNextSceneCo(std::string scene, float delay);
  tw::Sequence CompleteWorldAlertCo(float delay);
  tw::Sequence PauseWorldCo();
  tw::Sequence ReplayWorldCo();
  tw::Sequence ChangeMusicCo(float delay);

  void togglePause();
  void playClick();
  void freezeRealTimeAnimators();
  void thawRealTimeAnimators();
  void setInteractable(const tw::Ref<tw::GameObject>& button, bool interactable);
  void showShieldVisual(bool shown);
  float pauseQuarter() const;

  /// True from a death until the next scene load begins.
  bool isRespawning = false;
  // Named parts of the scene, found at level start.
  tw::Ref<tw::GameObject> invincibilityCount;
  tw::Ref<tw::GameObject> shieldCount;
  tw::Ref<tw::GameObject> invincibilityButton;
  tw::Ref<tw::GameObject> shieldButton;
  tw::Ref<tw::GameObject> pauseButtonObject;
  tw::Ref<tw::GameObject> bulletButton;
  tw::Ref<tw::GameObject> playerObject;
  tw::Ref<tw::GameObject> spawnPoints;
  tw::Ref<tw::GameObject> canvas;
  tw::Ref<tw::GameObject> gameManagerObject;
};

/// Length of a clip in seconds, 0 for none.
float clipLength(const tw::AudioClip* clip);

}  // namespace game
