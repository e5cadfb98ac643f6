#pragma once
// One entry a loader for the in-process fuzzers and for the regression test that replays what they found.
//
// Each entry feeds the bytes to a loader the way the game would (scene data is also built and run for a
// few frames, so values that only break the physics show up) and returns normally when the loader
// accepts the data or refuses it with its own error type. Anything else - another exception, a crash,
// a sanitizer report, an assertion in a library - is a fault.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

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

/// Any text, read by the quick JSON reader into both tree types; when it accepts the text, the library's
/// parser must accept it too and build the same tree. A disagreement throws std::logic_error.
void readJson(const uint8_t* data, size_t size);

/// The same tree, with every number of the same kind and the same bits (the library's == takes 1 and
/// 1.0 as equal, and 0.0 and -0.0), and the members of every object in the same order.
template <class J>
bool sameJsonTree(const J& a, const J& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    auto ia = a.begin();
    for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib)
      if (ia.key() != ib.key() || !sameJsonTree(ia.value(), ib.value())) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameJsonTree(a[i], b[i])) return false;
    return true;
  }
  if (a.is_number_float())
    return std::bit_cast<uint64_t>(a.template get<double>()) ==
           std::bit_cast<uint64_t>(b.template get<double>());
  return a == b;
}

/// The folder the entries write their files into: a copy of the shipped assets, made once a process.
const std::string& workFolder();

}  // namespace tw::fuzz
