// Deterministic random numbers: same stream on every platform and library.
#pragma once

#include <cstdint>

namespace stagegen {

// SplitMix64: tiny, fast, and fully specified, so generated packs are
// byte-identical across compilers (std distributions are not).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, n); n > 0. Multiply-shift keeps it branch-free and portable.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32); }

  // True with probability num/den.
  bool Chance(uint32_t num, uint32_t den) { return Below(den) < num; }

 private:
  uint64_t state_;
};

// Mixes a pack seed and a stage number into an independent stage seed.
inline uint64_t StageSeed(uint64_t pack_seed, uint64_t stage) {
  Rng r(pack_seed ^ (stage * 0xD1B54A32D192ED03ull));
  r.Next();
  return r.Next();
}

}  // namespace stagegen
