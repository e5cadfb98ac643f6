#pragma once
// The run's one source of randomness, seeded from the command line (--seed), so a run replays exactly.

#include <cstdint>

namespace tw {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }

  /// A uniformly drawn 64-bit value (xorshift64*).
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  /// A float in [min, max).
  float range(float min, float max) {
    return min + (max - min) * static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
  }
  /// An integer in [min, max) (min when max <= min).
  int32_t range(int32_t min, int32_t max) {
    if (max <= min) return min;
    return min + static_cast<int32_t>(next() % static_cast<uint64_t>(max - min));
  }

 private:
  uint64_t state_ = 1;
};

}  // namespace tw
