#pragma once
// The use-item panel the bridge opens after a video won an item (`gamemanager.usepoup`: 1 invincibility,
// 2 shield): use it now, or close the panel and keep the item for later. Game time stands still while it
// is open.
//
// Rules of use:
// - Instantiated from the loadable object "usepoup" under "Canvas" by the bridge (reward codes 3 to 6).
// - Using the invincibility starts it through the `WorldManager` on "World Manager".
// - The won item is either used or kept, never both: `use()` does not store it, `close()` does.

#include <cstdint>

#include "platform/core/component_type.h"

namespace game {

class usepoup : public tw::Component {
 public:
  /// Optional pictures of the two items; the panel shows the one it offers.
  tw::Ref<tw::GameObject> jinshenImage;
  tw::Ref<tw::GameObject> dunImage;

  static void describe(tw::TypeBuilder<usepoup>& t);

  /// Uses the won item at once.
  void use();
  /// Keeps the won item for later.
  void close();

  void onCreate() override;

 private:
  void leave();
};

}  // namespace game
