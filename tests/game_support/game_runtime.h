#pragma once
// A runtime with the platform's and the game's components and the physics installed, over the game
// fixtures (tests/fixtures/game) and an in-memory preference store, keeping its log in memory.

#include <memory>
#include <string>

#include "platform/core/runtime.h"

namespace game::test {

const tw::ComponentRegistry& gameRegistry();
std::unique_ptr<tw::Runtime> makeGameRuntime(const std::string& assetsDir = TW_FIXTURES_DIR "/game");

/// Whether the log holds a line with exactly this text.
bool logged(tw::Runtime& runtime, const std::string& text);

}  // namespace game::test
