#pragma once
// The no-items panel the level opens when the player holds neither item: it stops game time while open,
// offers each item for a rewarded video, and on closing gives the level its item and pause buttons back.

#include "platform/core/game.h"

namespace game {

class nopoup : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<nopoup>& t);

  /// Offers the invincibility for a rewarded video.
  void getjinshen();
  /// Offers the shield for a rewarded video.
  void getdun();
  void close();

  void onCreate() override;

 private:
  void offer(int32_t code);
};

}  // namespace game
