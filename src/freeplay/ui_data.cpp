/*
 * Passes the game's requests to the app that hosts it and turns the host's reports into rewards.
 * The request methods go through `request`, which writes the log lines and calls the handle kept
 * in the static `s_jo`. A reward takes two separate calls: `ShowAdXX` counts a video in flight,
 * and a later `viewsuccess` takes one off the count and hands `viewstate` to `grant`, which
 * changes the inventory, the preferences or the scene. Since the code is read only when the report
 * arrives, `viewstate` must still hold the wanted reward by then.
 */
#include "freeplay/ui_data.h"

#include <array>
#include <cctype>

#include "common/saved_keys.h"
#include "common/vocabulary.h"
#include "freeplay/gamemanager.h"
#include "platform/core/game.h"
#include "platform/core/math.h"
#include "platform/core/singleton.h"
#include "platform/present/ui.h"
#include "platform/services/front_end.h"

namespace game {
namespace {

constexpr const char* kBeforeCall = "开始调用安卓";
constexpr int32_t kLivesPerVideo = 5;
constexpr const char* kLivesPanelCopy = "gethp(Clone)";
constexpr const char* kInvincibilityOffer = "getjinshen";
constexpr const char* kShieldOffer = "getdun";

/// A whole decimal integer that fits 32 bits, optional sign; nothing else.
bool parseDecimal(const std::string& text, int32_t& out) {
  // Empty text gives index 0 and a lone sign gives 1; both equal the size, so the next line
  // rejects them and `text[0]` further down has a character to read.
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
    // The bound is one above INT32_MAX to let the magnitude of INT32_MIN through. Stopping inside
    // the loop also keeps a very long run of digits from overflowing the 64-bit value.
    if (value > int64_t{INT32_MAX} + 1) return false;
  }
  if (text[0] == '-') value = -value;
  // "2147483648" passes the loop and is rejected here, while "-2147483648" has been negated to
  // INT32_MIN and is accepted.
  if (value > INT32_MAX || value < INT32_MIN) return false;
  out = static_cast<int32_t>(value);
  return true;
}

void makeNotInteractable(tw::GameRuntime& rt, const char* buttonName) {
  tw::GameObject* object = rt.find(buttonName);
  if (tw::Button* button = object ? object->getComponent<tw::Button>() : nullptr)
    button->interactable = false;
}

}  // namespace

// `weekday` counts from 0 for Sunday and `month` from 1, so month 3 reads index 2, "March". A
// value outside either table makes `at` throw; `day` and `year` are printed unchecked.
std::string longDateText(int year, int month, int day, int weekday) {
  static constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
  static constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
  return std::string(kDays.at(static_cast<size_t>(weekday))) + ", " +
         kMonths.at(static_cast<size_t>(month - 1)) + " " + std::to_string(day) + ", " + std::to_string(year);
}

void UIData::describe(tw::TypeBuilder<UIData>& t) {
  t.field("Switch", &UIData::Switch);
  t.field("viewstate", &UIData::viewstate);
  t.state("videosInFlight", &UIData::videosInFlight);
  t.operation("ShowAd", &UIData::ShowAd);
  t.operation("ShowAdXX", &UIData::ShowAdXX);
  t.operation("ShowAdZS", &UIData::ShowAdZS);
  t.operation("ShowAdBN", &UIData::ShowAdBN);
  t.operation("hideAdBN", &UIData::hideAdBN);
  t.operation("HostStar", &UIData::HostStar);
  t.operation("QuitGame", &UIData::QuitGame);
  t.operation("SwitchPay", &UIData::SwitchPay);
  t.operation("viewsuccess", &UIData::viewsuccess);
}

// Callers must handle null, as the use-item panel does by skipping its advert.
UIData* hostBridge(tw::GameRuntime& runtime) {
  if (UIData::_Instance && UIData::_Instance->alive()) return UIData::_Instance;
  runtime.log().error("no host bridge (UIData) in the run: the request is dropped");
  return nullptr;
}

void UIData::onCreate() {
  // Only the instance that wins the claim registers its object to receive the host's callbacks.
  if (tw::claimSingleton(*this, _Instance)) runtime().setHostReceiver(&gameObject());
  obtainHost();
  runtime().log().info("awake");
}

void UIData::onDestroy() {
  // A losing duplicate is destroyed too, and must not clear the pointers that the surviving
  // instance still uses.
  if (_Instance != this) return;
  _Instance = nullptr;
  // The handle belongs to the run that obtained it; a later run (or test) asks its own host again.
  s_jo = nullptr;
}

void UIData::obtainHost() {
  // When the host could not be obtained, `s_jo` stays null and the next instance created tries
  // again.
  if (s_jo) return;
  s_jo = runtime().host();
  if (s_jo)
    runtime().log().info("jni init finish");
  else
    runtime().log().error("get static object fail***");
}

// `before` may be null, `after` may not. Without a host the call is skipped but the log lines are
// still written, so they do not show that the host received the request.
void UIData::request(const char* method, std::vector<std::string> args, const char* before,
                     const char* after) {
  if (before) runtime().log().info(before);
  if (s_jo) s_jo->call(method, args);
  runtime().log().info(after);
}

void UIData::ShowAd(std::string a) {
  request("showAdInGame", {std::move(a)}, kBeforeCall, "显示广告0");
}

void UIData::ShowAdXX() {
  // Counted ahead of the call, so that a report arriving while the call is still running finds its
  // video in flight.
  ++videosInFlight;
  request("showVideoInGame", {}, kBeforeCall, "显示广告1");
}

void UIData::ShowAdZS() {
  request("exitGame", {"2"}, kBeforeCall, "显示广告2");
}

void UIData::ShowAdBN() {
  request("showBannerInGame", {}, kBeforeCall, "显示广告3");
}

void UIData::hideAdBN() {
  request("hideBannerInGame", {}, kBeforeCall, "显示广告4");
}

void UIData::HostStar() {
  request("JavaStar", {}, nullptr, "JavaStar");
}

void UIData::QuitGame() {
  request("QuitGame", {}, kBeforeCall, "退出游戏");
}

void UIData::SwitchPay(std::string b) {
  int32_t parsed = 0;
  if (!parseDecimal(b, parsed)) {
    runtime().log().error("SwitchPay: \"" + b + "\" is not a decimal integer; the switch stays " +
                          std::to_string(Switch));
    return;
  }
  Switch = parsed;
  runtime().log().info("SwitchPay=" + b);
}

void UIData::viewsuccess() {
  // One report pays one video: a duplicate or stray report must not hand out the last reward again.
  if (videosInFlight <= 0) {
    runtime().log().error("viewsuccess with no rewarded video in flight: nothing granted (code " +
                          std::to_string(viewstate) + ")");
    return;
  }
  // The report is used up before the code is looked at: a code that `grant` ignores, such as 7,
  // still costs one video.
  --videosInFlight;
  grant(viewstate);
}

// Codes 5 and 6 open the same panels as 3 and 4 and also disable the button that offered the item.
// Codes 8 and 9 add to the stored items without opening a panel. Other codes, 0 and 7 among them,
// change nothing.
void UIData::grant(int32_t code) {
  tw::GameRuntime& rt = runtime();
  switch (code) {
    case 1: {
      rt.log().info("看视频+5hp");
      inventory().hp = tw::addClamped(inventory().hp, kLivesPerVideo);
      // The lives are added whether or not the offering panel is still there to close.
      if (tw::GameObject* panel = rt.find(kLivesPanelCopy)) rt.destroy(*panel);
      break;
    }
    case 2: {
      rt.log().info("看视频解锁");
      tw::Preferences& prefs = rt.preferences();
      // A missing key counts as 0, so the first unlock stores 1. The progress is saved before the
      // lock is looked for, and stands even when nothing is selected.
      prefs.setInt(keys::WorldReached, tw::addClamped(prefs.getInt(keys::WorldReached, 0), 1));
      tw::UiSystem* ui = rt.ui();
      tw::GameObject* selected = ui ? ui->selected.get() : nullptr;
      // The lock is taken to be the first child of the selected object, so the order of that
      // object's children matters.
      if (tw::GameObject* lock = selected ? selected->child(0) : nullptr) lock->setActive(false);
      break;
    }
    case 3:
      openUseItemPanel(1);
      break;
    case 4:
      openUseItemPanel(2);
      break;
    case 5:
      openUseItemPanel(1);
      makeNotInteractable(rt, kInvincibilityOffer);
      break;
    case 6:
      openUseItemPanel(2);
      makeNotInteractable(rt, kShieldOffer);
      break;
    case 8:
      inventory().jinshennum = tw::addClamped(inventory().jinshennum, 1);
      break;
    case 9:
      inventory().dunnum = tw::addClamped(inventory().dunnum, 1);
      break;
    default:
      break;
  }
}

void UIData::openUseItemPanel(int32_t item) {
  // Must be set before the panel is created, because the panel's `onCreate` reads it to choose the
  // picture.
  inventory().usepoup = item;
  tw::GameRuntime& rt = runtime();
  tw::GameObject& panel = rt.instantiateResource(resources::UseItemPanel, rt.find(objects::Canvas));
  panel.setLocalPosition({0.0f, 0.0f, 0.0f});
  panel.setLocalScale({1.0f, 1.0f, 1.0f});
}

// Days are kept in one growing string, for example "/Sunday, March 1, 2026/Monday, March 2, 2026".
// The comma after the day number stops March 1 from matching March 11. Asking also marks the day,
// so a second caller on the same day gets false.
bool UIData::isNewDay() {
  const tw::LocalDateTime now = runtime().wallClock().now();
  const std::string today = longDateText(now.year, now.month, now.day, now.weekday);
  tw::Preferences& prefs = runtime().preferences();
  std::string allDay = prefs.getString(keys::AllDay, "");
  if (allDay.find(today) != std::string::npos) return false;
  allDay += "/" + today;
  prefs.setString(keys::AllDay, allDay);
  return true;
}

}  // namespace game
