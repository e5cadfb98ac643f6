#pragma once
// The daily sign-in panel: one reward a calendar day along a seven-day table, a new cycle on the first
// day after the seventh claim. Its progress is saved in "qiandaoday", "qiandaonum" and "isget".
//
// Rules of use:
// - The panel sits hidden in the menu and is opened by `menu.showqd`; it reads the saved progress the
//   first time it is shown and is hidden again by `close`.
// - `dayobj` lists the seven day tiles in order; child 0 of each is its "claimed" mark.
// - Today is the local wall clock's date, so a run started with `--now` signs in on that date. Any date
//   other than the saved one is a new day, also one before it (a clock set back).
// - A claim and its reward are saved together.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/present/ui.h"

namespace game {

class qiandao : public tw::Component {
 public:
  /// The seven day tiles, day 1 first; child 0 of each is its claimed mark.
  std::vector<tw::Ref<tw::GameObject>> dayobj;
  /// The claim button; its own audio source plays the claim sound.
  tw::Ref<tw::Button> getbtn;

  static void describe(tw::TypeBuilder<qiandao>& t);

  /// Claims today's reward.
  void qdget();
  /// Hides the panel.
  void close();

  void onCreate() override;

  /// The date text of a local day: "yyyy-MM-dd".
  static std::string dateText(int year, int month, int day);

 private:
  std::string today() const;
  void showClaimed(int32_t claims);
  tw::GameObject* claimedMark(size_t day) const;
  void grant(int32_t claim);
};

}  // namespace game
