// WorldManager: the item buttons (invincibility, shield, bullets), the item counts on screen and the
// invincibility countdown on the player.

#include <cmath>
#include <string>

#include "common/vocabulary.h"
#include "flow/world_manager.h"
#include "freeplay/gamemanager.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"
#include "platform/present/rendering.h"
#include "platform/present/ui.h"

namespace game {
namespace {

constexpr float kInvincibilitySeconds = 30.0f;
/// From here to the end the tint blinks white and gold, half a second each.
constexpr float kBlinkFrom = 27.0f;
constexpr float kBlinkStep = 0.5f;
/// Degrees the invincibility effect turns each frame.
constexpr float kEffectTurnPerFrame = 10.0f;

// Children by index, as the scenes lay them out.
constexpr size_t kInvincibilityEmptyMarker = 2;
constexpr size_t kShieldEmptyMarker = 1;
constexpr size_t kPlayerCountdownText = 4;
constexpr size_t kPlayerInvincibilityEffect = 5;

// Reward codes of the videos offered by the two item buttons.
constexpr int32_t kCodeInvincibilityNoneHeld = 3;
constexpr int32_t kCodeShieldNoneHeld = 4;
constexpr int32_t kCodeSpareInvincibility = 8;
constexpr int32_t kCodeSpareShield = 9;

constexpr tw::Color kGold = tw::Color::fromBytes(255, 187, 10, 255);
constexpr tw::Color kWhite = tw::Color::fromBytes(255, 255, 255, 255);

/// A number on a canvas text or a text in the world, whichever the object has.
void showText(tw::GameObject* object, int32_t value) {
  if (!object) return;
  if (auto* text = object->getComponent<tw::Text>()) text->setText(std::to_string(value));
  if (auto* text = object->getComponent<tw::WorldText>()) text->text = std::to_string(value);
}

void showChild(tw::GameObject* parent, size_t index, bool shown) {
  if (tw::GameObject* child = parent ? parent->child(index) : nullptr) child->setActive(shown);
}

/// The blink colour for the elapsed seconds, or null outside the blinking half-seconds (and on their
/// bounds), where the tint stays as it is.
const tw::Color* blinkColor(float elapsed) {
  if (elapsed <= kBlinkFrom || elapsed >= kInvincibilitySeconds) return nullptr;
  const float step = (elapsed - kBlinkFrom) / kBlinkStep;
  if (step == std::floor(step)) return nullptr;
  return static_cast<int>(step) % 2 == 0 ? &kWhite : &kGold;
}

}  // namespace

// ---- each frame -------------------------------------------------------------------------------

void WorldManager::showItems() {
  const gamemanager& inv = inventory();
  showText(invincibilityCount.get(), inv.jinshennum);
  showText(shieldCount.get(), inv.dunnum);
  showChild(invincibilityButton.get(), kInvincibilityEmptyMarker, inv.jinshennum == 0);
  showChild(shieldButton.get(), kShieldEmptyMarker, inv.dunnum == 0);
}

void WorldManager::countDownInvincibility() {
  if (!inventory().jinshenstate) return;
  jinshentime += runtime().time().deltaTime();
  if (const tw::Color* color = blinkColor(jinshentime)) tintPlayer(*color);
  tw::GameObject* player = playerObject.get();
  if (!player) return;
  const int secondsLeft = static_cast<int>(kInvincibilitySeconds) - static_cast<int>(std::floor(jinshentime));
  showText(player->child(kPlayerCountdownText), secondsLeft);
  if (tw::GameObject* effect = player->child(kPlayerInvincibilityEffect))
    effect->setLocalRotation(effect->localRotation() + kEffectTurnPerFrame);
}

// ---- the buttons ------------------------------------------------------------------------------

void WorldManager::jinshenopen() {
  playItemClick();
  gamemanager& inv = inventory();
  if (inv.jinshenstate) {
    askForVideo(kCodeSpareInvincibility);
  } else if (inv.jinshennum > 0) {
    inv.jinshennum -= 1;
    startInvincibility();
  } else {
    askForVideo(kCodeInvincibilityNoneHeld);
  }
}

void WorldManager::jinshenviewsuccess() {
  runtime().log().info("看广告");
  startInvincibility();
}

void WorldManager::startInvincibility() {
  tintPlayer(kGold);
  inventory().jinshenstate = true;
  invoke(delayedCalls::jinshenclose, kInvincibilitySeconds);
  showInvincibilityChildren(true);
}

void WorldManager::jinshenclose() {
  tintPlayer(kWhite);
  inventory().jinshenstate = false;
  showInvincibilityChildren(false);
  jinshentime = 0.0f;
}

void WorldManager::dun() {
  playItemClick();
  gamemanager& inv = inventory();
  if (inv.dunstate) {
    askForVideo(kCodeSpareShield);
  } else if (inv.dunnum > 0) {
    inv.dunnum -= 1;
    inv.dunstate = true;
  } else {
    askForVideo(kCodeShieldNoneHeld);
    runtime().log().info("看广告");
  }
}

void WorldManager::zidan() {
  if (playersource) playersource->playOneShot(attack);
  // Without its origin the bullet starts at the scene's origin and flies on from there.
  zidancreate = tw::optional(runtime().find(objects::BulletOrigin));
  // The bullet takes its direction and leaves the origin when it starts, after being placed here.
  tw::GameObject& bullet = runtime().instantiateResource(resources::Bullet, zidancreate.get());
  bullet.setLocalPosition({0.0f, 0.0f, 0.0f});
}

// ---- helpers ----------------------------------------------------------------------------------

void WorldManager::tintPlayer(tw::Color color) {
  tw::GameObject* player = playerObject.get();
  if (auto* sprite = player ? player->getComponent<tw::SpriteRenderer>() : nullptr) sprite->color = color;
}

void WorldManager::showInvincibilityChildren(bool shown) {
  tw::GameObject* player = playerObject.get();
  showChild(player, kPlayerCountdownText, shown);
  showChild(player, kPlayerInvincibilityEffect, shown);
}

void WorldManager::playItemClick() {
  if (auto* click = getComponent<tw::AudioSource>()) click->play();
}

void WorldManager::askForVideo(int32_t code) {
  UIData* bridge = hostBridge(runtime());
  if (!bridge) return;
  bridge->viewstate = code;
  bridge->ShowAdXX();
}

}  // namespace game
