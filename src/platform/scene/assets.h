#pragma once
// Assets that live for the whole run: sprites and audio clips, loaded once by name and never freed.

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

/// A sprite by name; the front-end owns its pixels.
struct Sprite {
  std::string name;
};

/// An audio clip: its name, its exact length and, when synthesised, its samples.
struct AudioClip {
  std::string name;
  /// Length in seconds (samples / sample rate).
  double length = 0.0;
  /// Mono 16-bit samples at `sampleRate`; empty when the clip has no recipe.
  std::vector<int16_t> samples;
  int sampleRate = 44100;
};

/// A set of physics layers by number.
struct LayerMask {
  uint32_t bits = 0;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace tw
