#include "flow/world_manager.h"

#include <charconv>

#include "common/saved_keys.h"
#include "common/vocabulary.h"
#include "flow/state_manager.h"
#include "freeplay/gamemanager.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"
#include "platform/core/math.h"
#include "player/joystick_input_manager.h"
#include "player/player_movement.h"

namespace game {
namespace {

constexpr double kDeathFreezeSeconds = 2.0;
constexpr int kShieldVisualChild = 2;
constexpr size_t kRestartButtonChild = 3;
/// Where a player entering through a pipe appears.
constexpr tw::Vec3 kPipeEntryPosition{6.5f, 6.5f, 0.0f};
constexpr const char* kAdAtDeathAndPause = "show";

/// A float as the log has always shown it: the shortest text that reads back the same ("2", "0.5").
std::string floatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

StateManager& runState() {
  return tw::required(StateManager::Instance, "a StateManager in the run");
}

/// The saved lives of the world and spawn of the scene to load, or their defaults where none are saved.
void reloadLivesAndSpawn(StateManager& state) {
  state.ResetLive();
  state.GetLive();
  state.SaveLive();
  state.ResetSpawn();
  state.GetSpawn();
  state.SaveSpawn();
}

void showObject(const tw::Ref<tw::GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

/// A scene without the button leaves the shortcut free; a disabled one stops it.
bool buttonAllows(const tw::Button* button) {
  return !button || button->interactable;
}

}  // namespace

float clipLength(const tw::AudioClip* clip) {
  return clip ? static_cast<float>(clip->length) : 0.0f;
}

void WorldManager::describe(tw::TypeBuilder<WorldManager>& t) {
  t.state("m_PlayerMovement", &WorldManager::m_PlayerMovement);
  t.state("isRespawning", &WorldManager::isRespawning);
  t.field("panelBackground", &WorldManager::panelBackground);
  t.field("pausePanel", &WorldManager::pausePanel);
  t.field("restartPanel", &WorldManager::restartPanel);
  t.field("completePanel", &WorldManager::completePanel);
  t.field("navigationPanel", &WorldManager::navigationPanel);
  t.field("pauseButton", &WorldManager::pauseButton);
  t.field("pauseImage", &WorldManager::pauseImage);
  t.field("playImage", &WorldManager::playImage);
  t.field("soundButton", &WorldManager::soundButton);
  t.field("soundOnImage", &WorldManager::soundOnImage);
  t.field("soundOffImage", &WorldManager::soundOffImage);
  t.state("unscaledAnimators", &WorldManager::unscaledAnimators);
  t.state("pausePrevTimeScale", &WorldManager::pausePrevTimeScale);
  t.state("pausePrevMusicPaused", &WorldManager::pausePrevMusicPaused);
  t.field("gamePaused", &WorldManager::gamePaused);
  t.state("musicPaused", &WorldManager::musicPaused);
  t.field("playMusicSource", &WorldManager::playMusicSource);
  t.field("playSoundSource", &WorldManager::playSoundSource);
  t.field("pauseSoundSource", &WorldManager::pauseSoundSource);
  t.field("worldMusic", &WorldManager::worldMusic);
  t.field("pauseClip", &WorldManager::pauseClip);
  t.field("deathClip", &WorldManager::deathClip);
  t.field("worldCompleteClip", &WorldManager::worldCompleteClip);
  t.field("castleCompleteClip", &WorldManager::castleCompleteClip);
  t.state("jinshentime", &WorldManager::jinshentime);
  t.state("zidancreate", &WorldManager::zidancreate);
  t.field("playersource", &WorldManager::playersource);
  t.field("attack", &WorldManager::attack);
  t.operation("PlayerRespawn", &WorldManager::PlayerRespawn);
  t.operation("SetNextScene",
              static_cast<void (WorldManager::*)(std::string, int)>(&WorldManager::SetNextScene));
  t.operation("LoadNextScene", &WorldManager::LoadNextScene);
  t.operation("CompleteWorldAlert", &WorldManager::CompleteWorldAlert);
  t.operation("RestartWorld", &WorldManager::RestartWorld);
  t.operation("RestartWorldAlert", &WorldManager::RestartWorldAlert);
  t.operation("LoadMainMenu", &WorldManager::LoadMainMenu);
  t.operation("PauseWorld", &WorldManager::PauseWorld);
  t.operation("ReplayWorld", &WorldManager::ReplayWorld);
  t.operation("PauseMusic", &WorldManager::PauseMusic);
  t.operation("PlayerCompleteWorld", &WorldManager::PlayerCompleteWorld);
  t.operation("PlayerCompleteCastle", &WorldManager::PlayerCompleteCastle);
  t.operation("jinshenopen", &WorldManager::jinshenopen);
  t.operation("jinshenviewsuccess", &WorldManager::jinshenviewsuccess);
  t.operation("jinshenclose", &WorldManager::jinshenclose);
  t.operation("dun", &WorldManager::dun);
  t.operation("zidan", &WorldManager::zidan);
}

void WorldManager::setInteractable(const tw::Ref<tw::GameObject>& object, bool interactable) {
  if (tw::Button* button = object ? object->getComponent<tw::Button>() : nullptr)
    button->interactable = interactable;
}

// ---- level start ------------------------------------------------------------------------------

void WorldManager::onCreate() {
  // A level always starts running, whatever the scene before left behind.
  runtime().setTimeScale(1.0f);
}

void WorldManager::onStart() {
  startLevel();
}

void WorldManager::startLevel() {
  findLevelParts();
  gamemanager& inv = inventory();
  inv.dunstate = false;
  inv.jinshenstate = false;
  setInteractable(invincibilityButton, true);
  setInteractable(shieldButton, true);
  runState().ConfigNewWorld();
  placePlayer();
  CheckMusicVolume();
  UpdateMusicVolume();
  ChangeMusic(worldMusic, 0.0f);
  offerItemsWhenNoneHeld();
}

void WorldManager::findLevelParts() {
  tw::GameRuntime& rt = runtime();
  // Without the player there is no level to run.
  m_PlayerMovement = &tw::required(rt.findFirst<PlayerMovement>(), "a PlayerMovement");
  // The rest the level does without: a scene without checkpoints starts the player where the scene
  // put it, one without an item button or count has nothing to enable or show there.
  playerObject = tw::optional(rt.find(objects::Player));
  spawnPoints = tw::optional(rt.find(objects::SpawnPoints));
  canvas = tw::optional(rt.find(objects::Canvas));
  gameManagerObject = tw::optional(rt.find(objects::GameManager));
  invincibilityCount = tw::optional(rt.find(objects::InvincibilityCount));
  shieldCount = tw::optional(rt.find(objects::ShieldCount));
  invincibilityButton = tw::optional(rt.find(objects::InvincibilityButton));
  shieldButton = tw::optional(rt.find(objects::ShieldButton));
  pauseButtonObject = tw::optional(rt.find(objects::PauseButton));
  bulletButton = tw::optional(rt.find(objects::BulletButton));
}

void WorldManager::placePlayer() {
  m_PlayerMovement->gameObject().setPosition(FindSpawnPosition());
}

tw::Vec3 WorldManager::FindSpawnPosition() {
  StateManager& state = runState();
  if (state.spawnFrom != keys::SpawnFromPoint) return kPipeEntryPosition;
  // A saved checkpoint the scene does not have (the level changed under a saved run) starts the player
  // where the scene put it, as a scene without checkpoints does.
  tw::GameObject* points = spawnPoints.get();
  tw::GameObject* point = tw::optional(
      points && state.spawnPointIdx >= 0 ? points->child(static_cast<size_t>(state.spawnPointIdx)) : nullptr);
  if (point) return point->position();
  return m_PlayerMovement ? m_PlayerMovement->gameObject().position() : tw::Vec3{};
}

void WorldManager::offerItemsWhenNoneHeld() {
  gamemanager& inv = inventory();
  if (inv.jinshennum != 0 || inv.dunnum != 0) return;
  tw::GameObject& panel = runtime().instantiateResource(resources::NoItemsPanel, canvas.get());
  panel.setLocalPosition({0.0f, 0.0f, 0.0f});
  panel.setLocalScale({1.0f, 1.0f, 1.0f});
  setInteractable(invincibilityButton, false);
  setInteractable(shieldButton, false);
  setInteractable(pauseButtonObject, false);
  setInteractable(bulletButton, false);
}

// ---- each frame -------------------------------------------------------------------------------

void WorldManager::onFrame() {
  showItems();
  confirmShortcut();
  countDownInvincibility();
}

void WorldManager::confirmShortcut() {
  tw::GameRuntime& rt = runtime();
  if (!JoystickInputManager::GetButtonUp(rt, actions::Submit) && !rt.input().engine.buttonUp(actions::Submit))
    return;
  // The shortcut stands in for a panel's button, so it may do only what that button may: with an
  // empty life stock it does not restart, and while the no-items offer is open it does not pause.
  if (restartPanel && restartPanel->activeSelf()) {
    if (buttonAllows(restartButton())) RestartWorld(0.0f);
  } else if (completePanel && completePanel->activeSelf()) {
    LoadNextScene(0.0f);
  } else if (pausePanel && pausePanel->activeSelf()) {
    ReplayWorld();
  } else if (buttonAllows(pauseButton.get())) {
    PauseWorld();
  }
}

tw::Button* WorldManager::restartButton() const {
  tw::GameObject* restart = restartPanel ? restartPanel->child(kRestartButtonChild) : nullptr;
  return restart ? restart->getComponent<tw::Button>() : nullptr;
}

// ---- the death cycle --------------------------------------------------------------------------

void WorldManager::PlayerRespawn() {
  if (isRespawning) return;
  tw::Log& log = runtime().log();
  log.info("死亡");
  if (UIData* bridge = hostBridge(runtime())) bridge->ShowAd(kAdAtDeathAndPause);
  setInteractable(invincibilityButton, false);
  setInteractable(shieldButton, false);
  setInteractable(bulletButton, false);
  gamemanager& inv = inventory();
  {
    // One death, one commit: the life stock and the world's lives are spent together or not at all.
    auto batch = runtime().preferences().batch();
    inv.hp = tw::addClamped(inv.hp, -1);
    if (inv.hp <= 0) log.info("没有生命!");
    isRespawning = true;
    runState().RemoveOneLive();
    inv.saveCounts();
  }
  if (playSoundSource) playSoundSource->stop();
  if (playMusicSource) playMusicSource->stop();
  musicPaused = true;
  if (playSoundSource) playSoundSource->playOneShot(deathClip);
  if (m_PlayerMovement) m_PlayerMovement->FreezeAndDie();
  startSequence(PlayerRespawnCo());
}

tw::Sequence WorldManager::PlayerRespawnCo() {
  co_await tw::waitRealSeconds(kDeathFreezeSeconds);
  runtime().setTimeScale(0.0f);
  RestartWorldAlert(clipLength(deathClip));
}

void WorldManager::showShieldVisual(bool shown) {
  tw::GameObject* player = playerObject.get();
  if (tw::GameObject* shield = player ? player->child(kShieldVisualChild) : nullptr) shield->setActive(shown);
}

void WorldManager::RestartWorldAlert(float delay) {
  showShieldVisual(false);
  runtime().log().info("delay=============" + floatText(delay));
  startSequence(RestartWorldAlertCo(delay));
}

tw::Sequence WorldManager::RestartWorldAlertCo(float delay) {
  runtime().log().info("重新开始");
  co_await tw::waitRealSeconds(delay);
  showObject(panelBackground, true);
  showObject(navigationPanel, true);
  showObject(restartPanel, true);
  gamemanager& inv = inventory();
  if (inv.hp <= 0)
    if (tw::Button* button = restartButton()) button->interactable = false;
  inv.jinshenstate = false;
  showShieldVisual(false);
  tw::GameObject* player = playerObject.get();
  tw::GameObject* shield = player ? player->child(kShieldVisualChild) : nullptr;
  runtime().log().info(std::string("dun==========") + (shield && shield->activeSelf() ? "True" : "False"));
}

void WorldManager::RestartWorld(float delay) {
  playClick();
  if (!isRespawning) return;
  runtime().log().info("重新场景========" + floatText(delay));
  StateManager& state = runState();
  // One transition, one commit: a crash keeps the old scene and spawn keys or the new ones.
  auto batch = runtime().preferences().batch();
  state.loadScene = state.spawnScene;
  state.SaveScene();
  reloadLivesAndSpawn(state);
  LoadNextScene(delay);
}

// ---- scene changes ----------------------------------------------------------------------------

void WorldManager::SetNextScene(std::string nextScene, int opt) {
  SetNextScene(nextScene, static_cast<SceneChange>(opt));
}

void WorldManager::SetNextScene(const std::string& nextScene, SceneChange change) {
  StateManager& state = runState();
  // One transition, one commit: a crash keeps the old scene and spawn keys or the new ones.
  auto batch = runtime().preferences().batch();
  switch (change) {
    case SceneChange::SideScene:
      state.enterSideScene(nextScene);
      break;
    case SceneChange::NextSection:
      state.enterSection(nextScene);
      break;
    case SceneChange::CompleteWorld:
      state.completeWorld(nextScene);
      break;
  }
  reloadLivesAndSpawn(state);
}

void WorldManager::LoadNextScene(float delay) {
  startSequence(LoadNextSceneCo(runState().loadScene, delay));
}

tw::Sequence WorldManager::LoadNextSceneCo(std::string scene, float delay) {
  float elapsed = 0.0f;
  while (elapsed < delay) {
    // Paused time does not count towards the delay.
    if (!gamePaused) elapsed += runtime().time().frameRealDelta;
    co_await tw::nextFrame();
  }
  while (gamePaused) co_await tw::nextFrame();
  isRespawning = false;
  runtime().loadScene(scene);
}

void WorldManager::CompleteWorldAlert(float delay) {
  startSequence(CompleteWorldAlertCo(delay));
}

tw::Sequence WorldManager::CompleteWorldAlertCo(float delay) {
  co_await tw::waitRealSeconds(delay);
  showObject(panelBackground, true);
  showObject(navigationPanel, true);
  showObject(completePanel, true);
}

void WorldManager::LoadMainMenu() {
  if (tw::GameObject* manager = gameManagerObject.get())
    if (auto* click = manager->getComponent<tw::AudioSource>()) click->play();
  runtime().loadScene(scenes::MainMenu);
}

}  // namespace game
