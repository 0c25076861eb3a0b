// The global random generator (seedable, so tests and replays repeat).
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  static void Seed(uint64_t seed) { Engine().seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
  }
  // Uniform float in [min, max] (both ends possible).
  static float Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * static_cast<float>(std::generate_canonical<double, 53>(Engine()));
  }
  static float value() { return Range(0.f, 1.f); }
  static std::mt19937_64& Engine() {
    static std::mt19937_64 engine(0x7e7e7e7eULL);
    return engine;
  }
};

}  // namespace eng
