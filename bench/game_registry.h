#pragma once
// The component types of the game's scenes (the platform's and the game's), registered once a process,
// for the benchmarks that load real levels.

#include "flow/register_game.h"
#include "platform/core/builtins.h"
#include "platform/core/component_type.h"

namespace bench {

/// A new registry of the platform's and the game's types; the caller may add its own and keeps it
/// for the whole run.
inline tw::ComponentRegistry* newGameRegistry() {
  auto* registry = new tw::ComponentRegistry();
  tw::registerPlatformComponents(*registry);
  game::registerGameComponents(*registry);
  return registry;
}

inline const tw::ComponentRegistry& gameRegistry() {
  static const tw::ComponentRegistry* registry = newGameRegistry();
  return *registry;
}

}  // namespace bench
