/*
 * Freezes the game while it is open and turns a choice of item into a rewarded-video request with
 * that item's code. Closing restarts time, makes the level's buttons usable again and destroys the
 * panel.
 */
#include "freeplay/nopoup.h"

#include "common/vocabulary.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"
#include "platform/present/audio_source.h"
#include "platform/present/ui.h"

namespace game {
namespace {

constexpr int32_t kRewardInvincibilityFromPanel = 5;
constexpr int32_t kRewardShieldFromPanel = 6;

void makeInteractable(tw::GameRuntime& rt, const char* name) {
  tw::GameObject* object = rt.find(name);
  // A missing object or one without a button is skipped, so the panel can still close.
  if (tw::Button* button = object ? object->getComponent<tw::Button>() : nullptr) button->interactable = true;
}

}  // namespace

void nopoup::describe(tw::TypeBuilder<nopoup>& t) {
  t.operation("getjinshen", &nopoup::getjinshen);
  t.operation("getdun", &nopoup::getdun);
  t.operation("close", &nopoup::close);
}

void nopoup::onCreate() {
  runtime().setTimeScale(0.0f);
}

void nopoup::offer(int32_t code) {
  // The sound is optional; the request goes out without it.
  if (auto* sound = getComponent<tw::AudioSource>()) sound->play();
  UIData* bridge = hostBridge(runtime());
  if (!bridge) return;
  // The code must be in place before the video is requested, as it tells the bridge which item to
  // grant.
  bridge->viewstate = code;
  bridge->ShowAdXX();
}

void nopoup::getjinshen() {
  offer(kRewardInvincibilityFromPanel);
}

void nopoup::getdun() {
  offer(kRewardShieldFromPanel);
}

void nopoup::close() {
  tw::GameRuntime& rt = runtime();
  // Sets normal speed outright; the scale in force before the panel opened is not kept.
  rt.setTimeScale(1.0f);
  if (tw::GameObject* manager = rt.find(objects::GameManager))
    if (auto* click = manager->getComponent<tw::AudioSource>()) click->play();
  for (const char* name :
       {objects::InvincibilityButton, objects::ShieldButton, objects::PauseButton, objects::BulletButton})
    makeInteractable(rt, name);
  rt.destroy(gameObject());
}

}  // namespace game
