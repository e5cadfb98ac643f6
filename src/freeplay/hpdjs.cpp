#include "freeplay/hpdjs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/saved_keys.h"
#include "common/vocabulary.h"
#include "freeplay/gamemanager.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"
#include "platform/core/math.h"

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

/// Whole seconds of a clock reading, defined for any double (a clock cannot be set to NaN, but the
/// arithmetic below must not depend on that).
int64_t wholeSeconds(double seconds) {
  constexpr double kLimit = 9.0e15;  // far beyond any clock, still exact in a double
  if (!(seconds > -kLimit)) return static_cast<int64_t>(-kLimit);
  return static_cast<int64_t>(std::floor(std::min(seconds, kLimit)));
}

/// The saved reference keeps its key's 32 bits: the low 32 bits of the moment. Past January 2038 the
/// value wraps around; reading it back takes the moment with those low bits nearest to now, which is the
/// saved moment itself while it lies within 68 years of the clock, before 2038 and after.
int32_t savedReference(int64_t seconds) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
}

/// Seconds from the saved reference to `now` (negative when the clock was set back before it).
int64_t secondsSince(int32_t saved, int64_t now) {
  const uint32_t wrapped = static_cast<uint32_t>(static_cast<uint64_t>(now)) - static_cast<uint32_t>(saved);
  return static_cast<int32_t>(wrapped);
}

/// The countdown's seconds as an int, whatever the clock did.
int remainingSeconds(int64_t waited) {
  const int64_t remaining = kSecondsPerLife - waited;
  return static_cast<int>(std::clamp<int64_t>(remaining, -std::numeric_limits<int>::max() / 2,
                                              std::numeric_limits<int>::max() / 2));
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
  const int64_t wholeNow = wholeSeconds(now);
  tw::Preferences& prefs = runtime().preferences();
  if (prefs.hasKey(keys::starttime)) {
    catchUp(wholeNow, prefs.getInt(keys::starttime));
  } else {
    starttime = now;
    runtime().log().info("开始时间戳=========" + std::to_string(wholeNow));
    prefs.setInt(keys::starttime, savedReference(wholeNow));
  }
  if (inventory().hp <= 0) openLivesPanel();
}

void hpdjs::catchUp(int64_t now, int32_t reference) {
  const int64_t elapsed = secondsSince(reference, now);
  runtime().log().info("离线时间======" + std::to_string(elapsed));
  if (elapsed < kSecondsPerLife) return;
  runtime().log().info("得生命");
  gamemanager& inv = inventory();
  // A full stock keeps the old reference: the backlog is paid out later, one life per frame.
  if (inv.hp >= kFullStock) return;
  // The lives and the reference they were paid from are saved as one: a crash keeps both or neither.
  tw::Preferences& prefs = runtime().preferences();
  auto batch = prefs.batch();
  const int64_t earned = std::min<int64_t>(elapsed / kSecondsPerLife, kFullStock);
  inv.hp = earned >= int64_t{kFullStock} - inv.hp ? kFullStock : tw::addClamped(inv.hp, earned);
  runtime().log().info("额外时间");
  // The part of an interval already waited still counts toward the next life.
  prefs.setInt(keys::starttime, savedReference(now - elapsed % kSecondsPerLife));
  inv.saveCounts();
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
    const int64_t wholeNow = wholeSeconds(now);
    const int64_t whole = secondsSince(prefs.getInt(keys::starttime), wholeNow);
    const int64_t reference = wholeNow - whole;
    // The time waited cut toward zero, as the countdown shows it: before the reference, a started
    // second does not count yet.
    const bool partSecond = now > static_cast<double>(wholeNow);
    const int64_t waited = whole < 0 && partSecond ? whole + 1 : whole;
    if (waited >= kSecondsPerLife) {
      auto batch = prefs.batch();
      inv.hp += 1;
      prefs.setInt(keys::starttime, savedReference(reference + kSecondsPerLife));
      inv.saveCounts();
    }
    daojishi->setText(countdownText(remainingSeconds(waited)));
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
