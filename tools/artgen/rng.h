// Small deterministic random source (SplitMix64) and integer hashes; same bytes on every platform.
#pragma once

#include <cstdint>

namespace artgen {

inline uint64_t Mix64(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Hash of integer lattice coordinates and a seed, as a float in [0, 1).
inline float Hash01(int32_t x, int32_t y, uint64_t seed) {
  const uint64_t k = Mix64(seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ULL) ^
                           (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4FULL));
  return static_cast<float>(k >> 40) * (1.0f / 16777216.0f);
}

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    return Mix64(state_);
  }
  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Uniform()); }
  int Int(int lo, int hiInclusive) {
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hiInclusive - lo + 1));
  }
  // Standard normal by Box-Muller; deterministic given the sequence.
  double Normal();

 private:
  uint64_t state_;
};

}  // namespace artgen
