#pragma once
// The bridge to the app that hosts the game: named requests (interstitial and rewarded adverts, the
// banner, the exit prompt, quitting) and the host's two callbacks, the advert switch and the report that
// a rewarded video was watched to the end, which grants the reward selected by `viewstate`.
//
// Rules of use:
// - One instance per run (the first created keeps its object across scene loads, later ones destroy
//   their object); reach it through `_Instance` or `hostBridge()`. It must exist before the first request,
//   so it lives in the first scene that can request anything.
// - A screen that offers a reward sets `viewstate` to the reward's code, then calls `ShowAdXX()`.
// - Every `viewsuccess` answers one `ShowAdXX` request: a report with no request in flight grants nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/game.h"

namespace tw {
class HostBridge;
}

namespace game {

class UIData : public tw::Component {
 public:
  /// The surviving instance; null until the first one is created.
  static inline UIData* _Instance = nullptr;
  /// The host activity every request goes to; obtained once.
  static inline tw::HostBridge* s_jo = nullptr;

  /// The advert switch last sent by the host; nothing in the game reads it.
  int32_t Switch = 0;
  /// Reward code of the rewarded video in progress; the last request wins.
  int32_t viewstate = 0;

  static void describe(tw::TypeBuilder<UIData>& t);

  // Requests to the host.
  /// An interstitial advert; `a` is the placement, "main" or "show".
  void ShowAd(std::string a);
  /// A rewarded video; the reward is the one of `viewstate` when the host reports success.
  void ShowAdXX();
  /// The host's exit prompt.
  void ShowAdZS();
  void ShowAdBN();
  void hideAdBN();
  void HostStar();
  void QuitGame();

  // Callbacks from the host.
  /// The advert switch, a decimal integer.
  void SwitchPay(std::string b);
  /// A rewarded video was watched to the end: grants the reward of `viewstate`.
  void viewsuccess();

  /// True the first time it is asked on a day (by the device's long date), remembering the day.
  bool isNewDay();

  void onCreate() override;
  void onDestroy() override;

 private:
  void obtainHost();
  void request(const char* method, std::vector<std::string> args, const char* before, const char* after);
  void grant(int32_t code);
  void openUseItemPanel(int32_t item);

  /// Rewarded videos asked for and not yet reported watched.
  int32_t videosInFlight = 0;
};

/// The run's host bridge, or null (with an error line) when no scene has created one.
UIData* hostBridge(tw::GameRuntime& runtime);

/// The device's long date text of a local calendar day ("Sunday, March 1, 2026").
std::string longDateText(int year, int month, int day, int weekday);

}  // namespace game
