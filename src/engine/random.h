// The global random generator (seedable, so tests and replays repeat): the shared base::Rng, so a seed
// gives the same game with every standard library.
#pragma once

#include <cstdint>

#include "base/rng.h"

namespace eng {

class Random {
 public:
  static void Seed(uint64_t seed) { Engine().Seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    const uint64_t draw = span <= UINT32_MAX ? Engine().Below(static_cast<uint32_t>(span)) : Engine().Next() % span;
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw));
  }
  // Uniform float in [min, max] (both ends possible).
  static float Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * Engine().UnitClosed();
  }
  static float value() { return Range(0.f, 1.f); }
  static base::Rng& Engine() {
    static base::Rng engine(0x7e7e7e7eULL);
    return engine;
  }
};

}  // namespace eng
