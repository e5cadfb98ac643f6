/*
 * Compares the saved date with today to decide whether the claim button is usable, and pays
 * rewards from a table indexed by the claims already made. onCreate prepares the saved state and
 * the marks; qdget then pays, advances the count and records the day. Rewards go into the shared
 * inventory, which is saved in the same batch as the progress.
 */
#include "freeplay/qiandao.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "common/saved_keys.h"
#include "common/vocabulary.h"
#include "freeplay/gamemanager.h"
#include "platform/core/game.h"
#include "platform/present/audio_source.h"

namespace game {
namespace {

constexpr int32_t kDaysInCycle = 7;

/// What one claim gives, by the number of claims made before it in the cycle.
struct DayReward {
  int32_t lives = 0;
  int32_t shields = 0;
  int32_t invincibilities = 0;
};
// Each row is lives, shields, invincibilities. The third claim finds a count of 2 and so reads row
// 2: 10 lives.
constexpr std::array<DayReward, kDaysInCycle> kRewards = {{
    {5, 0, 0},
    {0, 1, 0},
    {10, 0, 0},
    {0, 1, 0},
    {0, 0, 1},
    {20, 0, 0},
    {0, 0, 1},
}};

}  // namespace

void qiandao::describe(tw::TypeBuilder<qiandao>& t) {
  t.field("dayobj", &qiandao::dayobj);
  t.field("getbtn", &qiandao::getbtn);
  t.operation("qdget", &qiandao::qdget);
  t.operation("close", &qiandao::close);
}

std::string qiandao::dateText(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string qiandao::today() const {
  const tw::LocalDateTime now = runtime().wallClock().now();
  return dateText(now.year, now.month, now.day);
}

void qiandao::onCreate() {
  tw::required(getbtn.get(), "its claim button (getbtn)");
  tw::Preferences& prefs = runtime().preferences();
  tw::Log& log = runtime().log();
  // Open until the function returns, so the early return below also keeps its three writes
  // together.
  auto batch = prefs.batch();
  if (!prefs.hasKey(keys::qiandaoday)) {
    log.info("刷新签到");
    prefs.setString(keys::qiandaoday, today());
    prefs.setInt(keys::qiandaonum, 0);
    prefs.setInt(keys::isget, 0);
    return;
  }
  // Only equality matters, so the dates are compared as text. On a new day inside a cycle the
  // saved date stays unchanged here; qdget moves it when the reward is claimed.
  if (prefs.getString(keys::qiandaoday) != today()) {
    log.info("不同天");
    prefs.setInt(keys::isget, 0);
    getbtn->interactable = true;
    // The count stays at 7 for the rest of the seventh day, so all marks remain visible, and
    // starts again from 0 on a different day.
    if (prefs.getInt(keys::qiandaonum) == kDaysInCycle) {
      log.info("新一轮签到");
      prefs.setString(keys::qiandaoday, today());
      prefs.setInt(keys::qiandaonum, 0);
    }
  } else {
    log.info("同一天");
    // Same date: the button stays usable until isget records a claim, for instance when a new
    // cycle was started today but nothing was claimed yet.
    getbtn->interactable = prefs.getInt(keys::isget, 0) != 1;
  }
  showClaimed(prefs.getInt(keys::qiandaonum));
}

void qiandao::showClaimed(int32_t claims) {
  // Clamped to the tiles present: a count of 3 marks tiles 0 to 2, and a negative count marks
  // none.
  const size_t shown =
      static_cast<size_t>(std::clamp<int32_t>(claims, 0, static_cast<int32_t>(dayobj.size())));
  for (size_t i = 0; i < shown; ++i)
    if (tw::GameObject* mark = claimedMark(i)) mark->setActive(true);
}

tw::GameObject* qiandao::claimedMark(size_t day) const {
  // A tile without a mark (or a table shorter than seven) only shows less: optional.
  tw::GameObject* tile = day < dayobj.size() ? dayobj[day].get() : nullptr;
  return tw::optional(tile ? tile->child(0) : nullptr);
}

void qiandao::qdget() {
  if (auto* sound = getbtn->getComponent<tw::AudioSource>()) sound->play();
  tw::Preferences& prefs = runtime().preferences();
  // The claim and what it gave are saved as one: a crash keeps both or neither.
  auto batch = prefs.batch();
  const int32_t claim = prefs.getInt(keys::qiandaonum);
  // Guards the table index in grant: a count outside 0 to 6 pays nothing.
  if (claim >= 0 && claim < kDaysInCycle) {
    if (tw::GameObject* mark = claimedMark(static_cast<size_t>(claim))) mark->setActive(true);
    grant(claim);
    getbtn->interactable = false;
  }
  prefs.setString(keys::qiandaoday, today());
  // At INT32_MAX the count stays put, because adding 1 would overflow a signed integer.
  prefs.setInt(keys::qiandaonum, claim < INT32_MAX ? claim + 1 : claim);
  prefs.setInt(keys::isget, 1);
  // Called while the batch is still open, so the new counts are saved together with the claim
  // instead of on the inventory's next frame.
  inventory().saveCounts();
}

void qiandao::grant(int32_t claim) {
  const DayReward& reward = kRewards[static_cast<size_t>(claim)];
  gamemanager& inv = inventory();
  inv.hp += reward.lives;
  inv.dunnum += reward.shields;
  inv.jinshennum += reward.invincibilities;
}

void qiandao::close() {
  if (tw::GameObject* manager = runtime().find(objects::GameManager))
    if (auto* click = manager->getComponent<tw::AudioSource>()) click->play();
  gameObject().setActive(false);
}

}  // namespace game
