// The tools' deterministic random source is the shared base::Rng; integer hashes for noise, and a
// normal draw on top.
#pragma once

#include <cstdint>

#include "base/rng.h"

namespace artgen {

// Hash of integer lattice coordinates and a seed, as a float in [0, 1).
inline float Hash01(int32_t x, int32_t y, uint64_t seed) {
  const uint64_t k = base::Mix64(seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ULL) ^
                                 (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4FULL));
  return static_cast<float>(k >> 40) * (1.0f / 16777216.0f);
}

// Its own name, not a second Rng: the shared generator with a normal draw on top.
class NormalRng : public base::Rng {
 public:
  using base::Rng::Rng;
  // Standard normal by Box-Muller; deterministic given the sequence.
  double Normal();
};

}  // namespace artgen
