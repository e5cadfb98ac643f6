#pragma once
// The rule of the run-long components: the first instance created in a runtime takes the slot and keeps
// its object across scene loads; any later instance in that runtime destroys its own object at once.
// The runtime decides who is first; the class-wide pointer the game reads follows the winner.

#include "platform/core/game.h"

namespace tw {

/// Returns true when `self` became the instance; false when its object was destroyed instead.
template <class T>
bool claimSingleton(T& self, T*& slot) {
  if (!self.runtime().claimRunLongSlot(self)) {
    self.runtime().destroy(self.gameObject());
    return false;
  }
  slot = &self;
  self.runtime().keepAcrossScenes(self.gameObject());
  return true;
}

}  // namespace tw
