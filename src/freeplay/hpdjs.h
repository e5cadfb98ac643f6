#pragma once
// The life-stock screen: shows the stock and the countdown to the next life, and regenerates the stock
// on the local wall clock: one life every 600 seconds up to 20, also for the time the game was closed.
//
// Rules of use:
// - Needs the run's `gamemanager`; regeneration happens only while a screen with this component runs,
//   plus the catch-up when it is created.
// - The saved "starttime" is the reference: whole local seconds since 1970 at which the current
//   interval started, kept to 32 bits (past January 2038 it wraps around; see hpdjs.cpp).
// - A life added and the reference moved for it are saved in one batch.

#include <cstdint>
#include <string>

#include "platform/core/game.h"
#include "platform/present/ui.h"

namespace game {

class hpdjs : public tw::Component {
 public:
  /// Shows the life stock.
  tw::Ref<tw::Text> hpnum;
  /// Shows the countdown to the next life, "mm:ss".
  tw::Ref<tw::Text> daojishi;

  static void describe(tw::TypeBuilder<hpdjs>& t);

  /// Asks for a rewarded video that grants 5 lives.
  void viewgethp();

  void onCreate() override;
  void onFrame() override;

  /// The countdown text for `remaining` seconds: minutes and seconds, each at least two digits.
  static std::string countdownText(int remaining);

 private:
  void catchUp(int64_t now, int32_t reference);
  void openLivesPanel();
  double referenceCreatedAt() const { return starttime; }

  /// Local seconds since 1970 when this screen created a new reference (0 when it found one).
  double starttime = 0.0;
};

}  // namespace game
