#include "flow/main_menu.h"

#include "common/saved_keys.h"
#include "common/vocabulary.h"
#include "flow/state_manager.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"
#include "platform/present/audio_source.h"
#include "platform/present/ui.h"

namespace game {
namespace {

/// Worlds open at every menu start.
constexpr int32_t kWorldsOpenAtStart = 4;
constexpr int32_t kStartLives = 3;
/// Reward code of the video that opens one more world.
constexpr int32_t kUnlockWorldReward = 2;

bool locked(const tw::GameObject& button) {
  const tw::GameObject* lock = button.child(0);
  return lock && lock->activeSelf();
}

}  // namespace

void MainMenu::describe(tw::TypeBuilder<MainMenu>& t) {
  t.field("worldReached", &MainMenu::worldReached);
  t.field("worlds", &MainMenu::worlds);
  t.operation("LoadWorld", &MainMenu::LoadWorld);
  t.operation("showad", &MainMenu::showad);
  t.operation("animatorshow", &MainMenu::animatorshow);
}

void MainMenu::onStart() {
  // A level left while frozen or paused runs at normal speed again here.
  runtime().setTimeScale(1.0f);
  openWorlds();
  runtime().log().info("关卡================" + std::to_string(worldReached));
  showLocks();
  invoke(delayedCalls::animatorshow, 0.5f);
}

void MainMenu::openWorlds() {
  tw::Preferences& prefs = runtime().preferences();
  // One commit: a crash while the older key moves over keeps it where it was.
  auto batch = prefs.batch();
  // Worlds 1 to 4 open at every menu start. An assignment, not a raise: the fifth world is opened
  // again by finishing the fourth or by a video, each time the menu starts.
  prefs.setInt(keys::WorldReached, kWorldsOpenAtStart);
  // Progress saved under the older key moves over once.
  if (prefs.hasKey(keys::LevelReached)) {
    prefs.setInt(keys::WorldReached, prefs.getInt(keys::LevelReached));
    prefs.deleteKey(keys::LevelReached);
  }
  worldReached = prefs.getInt(keys::WorldReached, worldReached);
}

void MainMenu::showLocks() {
  for (size_t i = 0; i < worlds.size(); ++i) {
    tw::GameObject* lock = worlds[i] ? worlds[i]->child(0) : nullptr;
    if (lock) lock->setActive(static_cast<int32_t>(i + 1) > worldReached);
  }
}

void MainMenu::showad() {
  if (UIData* bridge = hostBridge(runtime())) bridge->ShowAd("main");
}

void MainMenu::LoadWorld() {
  tw::GameRuntime& rt = runtime();
  tw::UiSystem* ui = rt.ui();
  tw::GameObject* button = ui ? ui->selected.get() : nullptr;
  if (!button) {
    rt.log().error("MainMenu.LoadWorld: no world button is selected");
    return;
  }
  showad();
  if (tw::GameObject* panel = rt.find(objects::WorldPanel))
    if (auto* click = panel->getComponent<tw::AudioSource>()) click->play();
  if (locked(*button)) {
    if (UIData* bridge = hostBridge(rt)) {
      bridge->viewstate = kUnlockWorldReward;
      bridge->ShowAdXX();
    }
    return;
  }
  startWorld(*button);
}

void MainMenu::startWorld(const tw::GameObject& button) {
  StateManager* state = StateManager::Instance;
  if (!state) {
    runtime().log().error("MainMenu.LoadWorld: no StateManager in the run");
    return;
  }
  // The world resumes where its run stands: its saved section, lives and checkpoint, saved as one.
  auto batch = runtime().preferences().batch();
  state->mainScene = button.name();
  state->spawnScene = state->mainScene;
  state->loadScene = state->mainScene;
  state->GetScene();
  state->SaveScene();
  state->lives = kStartLives;
  state->GetLive();
  state->SaveLive();
  state->ResetSpawn();
  state->GetSpawn();
  state->SaveSpawn();
  runtime().log().info("场景=======" + state->loadScene);
  runtime().loadScene(state->loadScene);
}

}  // namespace game
