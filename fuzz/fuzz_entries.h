#pragma once
// One entry a loader for the in-process fuzzers and for the regression test that replays what they found.
//
// Each entry feeds the bytes to a loader the way the game would (scene data is also built and run for a
// few frames, so values that only break the physics show up) and returns normally when the loader
// accepts the data or refuses it with its own error type. Anything else - another exception, a crash,
// a sanitizer report, an assertion in a library - is a fault.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tw::fuzz {

/// A scene file (also reachable as the loadable object "fuzz", so it may instance itself).
void loadScene(const uint8_t* data, size_t size);
/// A project settings file.
void loadSettings(const uint8_t* data, size_t size);
/// An input script, then replayed on a running scene.
void loadInputScript(const uint8_t* data, size_t size);
/// A Tiled map file, in the map folder next to the shipped tilesets and loaded with the first world's
/// scene, as the game loads its maps. True when it loaded and ran, false when it was refused.
bool loadMap(const uint8_t* data, size_t size);

/// The folder the entries write their files into: a copy of the shipped assets, made once a process.
const std::string& workFolder();

}  // namespace tw::fuzz
