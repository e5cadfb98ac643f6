#pragma once
// The three moments of a touching pair, shared by the physics world's events and the components'
// contact and trigger moments.

#include <cstdint>

namespace tw {

/// Begin on the first step touching, Persist every later step touching, End on the first step apart.
enum class ContactPhase : uint8_t { Begin, Persist, End };

}  // namespace tw
