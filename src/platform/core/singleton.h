#pragma once
// The rule of the run-long components: the first instance created takes the class-wide slot and keeps
// its object across scene loads; any later instance destroys its own object at once.

#include "platform/core/runtime.h"

namespace tw {

/// Returns true when `self` became the instance; false when its object was destroyed instead.
template <class T>
bool claimSingleton(T& self, T*& slot) {
  if (slot && slot != &self && slot->alive()) {
    self.runtime().destroy(self.gameObject());
    return false;
  }
  slot = &self;
  self.runtime().keepAcrossScenes(self.gameObject());
  return true;
}

}  // namespace tw
