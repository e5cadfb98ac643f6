#pragma once
// The lives-by-advert panel the life-stock screen opens when the stock is empty: a video button for five
// lives, and a close button that appears only after a short wait, so the offer is seen first.
//
// Rules of use:
// - Instantiated from the loadable object "gethp" under "Canvas"; `closebtn` starts hidden in the data.
// - The bridge grants the five lives when the video was watched and destroys this panel ("gethp(Clone)").

#include "platform/core/component_type.h"

namespace game {

class gethp : public tw::Component {
 public:
  /// The close button, shown 2 seconds of game time after the panel opens.
  tw::Ref<tw::GameObject> closebtn;

  static void describe(tw::TypeBuilder<gethp>& t);

  /// Asks for the rewarded video that grants five lives.
  void viewgethp();
  /// Five lives and the panel goes (the bridge's reward does the same when the video ends).
  void viewgethpsuccess();
  void close();
  /// Shows the close button (the delayed call of the panel's opening).
  void showclose();

  void onCreate() override;
};

}  // namespace game
