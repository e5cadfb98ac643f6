#include "freeplay/hpdjs.h"

#include <cmath>

#include "flow/saved_keys.h"
#include "flow/vocabulary.h"
#include "freeplay/gamemanager.h"
#include "freeplay/ui_data.h"
#include "platform/core/runtime.h"

namespace game {
namespace {

constexpr int32_t kFullStock = 20;
constexpr int32_t kSecondsPerLife = 600;
/// The bridge's reward code for five lives.
constexpr int32_t kRewardLives = 1;

/// C#-style "00": at least two digits, a minus sign in front of negative values.
std::string twoDigits(int value) {
  const int magnitude = value < 0 ? -value : value;
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

void hpdjs::describe(tw::TypeBuilder<hpdjs>& t) {
  t.field("hpnum", &hpdjs::hpnum);
  t.field("daojishi", &hpdjs::daojishi);
  t.state("starttime", &hpdjs::referenceCreatedAt);
  t.operation("viewgethp", &hpdjs::viewgethp);
}

std::string hpdjs::countdownText(int remaining) {
  return twoDigits(remaining / 60) + ":" + twoDigits(remaining % 60);
}

void hpdjs::onCreate() {
  daojishi->gameObject().setActive(true);
  const double now = runtime().wallClock().localEpochSeconds();
  const auto wholeNow = static_cast<int32_t>(std::floor(now));
  tw::Preferences& prefs = runtime().preferences();
  if (prefs.hasKey(keys::starttime)) {
    catchUp(wholeNow, prefs.getInt(keys::starttime));
  } else {
    starttime = now;
    runtime().log().info("开始时间戳=========" + std::to_string(wholeNow));
    prefs.setInt(keys::starttime, wholeNow);
  }
  if (inventory().hp <= 0) openLivesPanel();
}

void hpdjs::catchUp(int32_t now, int32_t reference) {
  const int32_t elapsed = now - reference;
  runtime().log().info("离线时间======" + std::to_string(elapsed));
  if (elapsed < kSecondsPerLife) return;
  runtime().log().info("得生命");
  gamemanager& inv = inventory();
  // A full stock keeps the old reference: the backlog is paid out later, one life per frame.
  if (inv.hp >= kFullStock) return;
  inv.hp += elapsed / kSecondsPerLife;
  if (inv.hp > kFullStock - 1) inv.hp = kFullStock;
  runtime().log().info("额外时间");
  // The part of an interval already waited still counts toward the next life.
  runtime().preferences().setInt(keys::starttime, now - elapsed % kSecondsPerLife);
}

void hpdjs::openLivesPanel() {
  runtime().log().info("显示看视频得生命");
  tw::GameObject& panel =
      runtime().instantiateResource(resources::LivesByAdvertPanel, runtime().find(objects::Canvas));
  panel.setLocalScale({1.0f, 1.0f, 1.0f});
}

void hpdjs::onFrame() {
  gamemanager& inv = inventory();
  if (inv.hp < kFullStock) {
    tw::Preferences& prefs = runtime().preferences();
    const double now = runtime().wallClock().localEpochSeconds();
    const int32_t reference = prefs.getInt(keys::starttime);
    const auto waited = static_cast<int64_t>(std::trunc(now - reference));
    if (waited >= kSecondsPerLife) {
      inv.hp += 1;
      prefs.setInt(keys::starttime, reference + kSecondsPerLife);
    }
    daojishi->setText(countdownText(static_cast<int>(kSecondsPerLife - waited)));
  }
  hpnum->setText(std::to_string(inv.hp));
}

void hpdjs::viewgethp() {
  UIData* bridge = hostBridge(runtime());
  if (!bridge) return;
  bridge->viewstate = kRewardLives;
  bridge->ShowAdXX();
}

}  // namespace game
