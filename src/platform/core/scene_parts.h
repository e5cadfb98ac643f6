#pragma once
// The one rule for the scene parts a component finds when it starts (objects, children, components,
// the run-long components):
//
// - A part the component cannot work without is `required`: when it is missing, the component's start
//   fails with one error line naming the scene, the object and the component ("WarpPipe on Pipe/Mouth
//   in scene \"WORLD 01\": missing child \"Start Catch\""), the component is disabled, and the level
//   goes on without it. The same missing part is reported once per scene load, however many
//   components look for it.
// - A part it works without is `optional`: its absence is silent, and the code says so where the part
//   is looked up.
//
// Look parts up in onCreate or onStart. `required` may also be used later (a lazy look-up); the rule
// is the same: one line, and the component stops.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/life.h"

namespace tw {

/// What `required` throws; the runtime turns it into the error line and disables the component.
class MissingPart : public MissingReference {
 public:
  /// `what` names the part: "a WorldManager", "child \"Start Catch\" of Pipe/Mouth".
  explicit MissingPart(const std::string& what) : MissingReference(what) {}
};

/// The part, or MissingPart naming it when `found` is null.
template <class T>
T& required(T* found, std::string_view what) {
  if (!found) throw MissingPart(std::string(what));
  return *found;
}

/// The part or null: the component does without it, silently.
template <class T>
T* optional(T* found) {
  return found;
}

}  // namespace tw
