/*
 * Builds the runtimes the tests step: one component registry, filled on first use, is shared by
 * them, and the in-memory log that makeGameRuntime turns on is the one logged searches.
 */
#include "game_support/game_runtime.h"

#include <algorithm>

#include "flow/register_game.h"
#include "platform/core/builtins.h"

namespace game::test {

const tw::ComponentRegistry& gameRegistry() {
  // The lambda runs on the first call alone; the registry is not deleted, so the returned
  // reference holds until the process ends.
  static const tw::ComponentRegistry* registry = [] {
    auto* r = new tw::ComponentRegistry();
    tw::registerPlatformComponents(*r);
    registerGameComponents(*r);
    return r;
  }();
  return *registry;
}

std::unique_ptr<tw::Runtime> makeGameRuntime(const std::string& assetsDir) {
  auto rt = std::make_unique<tw::Runtime>(gameRegistry(), tw::RuntimeConfig{assetsDir},
                                          tw::makeMemoryPreferences());
  tw::installSystems(*rt);
  rt->log().keepInMemory();
  return rt;
}

bool logged(tw::Runtime& runtime, const std::string& text) {
  const auto& lines = runtime.log().entries();
  return std::any_of(lines.begin(), lines.end(), [&](const tw::LogEntry& e) { return e.text == text; });
}

}  // namespace game::test
