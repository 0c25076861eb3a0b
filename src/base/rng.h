// The one deterministic random generator (SplitMix64), shared by the engine, the model and the tools.
// It draws without std distributions, so a seed gives the same numbers with every standard library.
#pragma once

#include <cstdint>

namespace base {

inline uint64_t Mix64(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

class Rng {
 public:
  explicit Rng(uint64_t seed = 0) : state_(seed) {}
  void Seed(uint64_t seed) { state_ = seed; }

  uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    return Mix64(state_);
  }
  // Also a standard bit generator, for seeding other generators from it.
  using result_type = uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return ~result_type{0}; }
  result_type operator()() { return Next(); }
  // Uniform in [0, n) for n > 0; multiply-shift keeps it branch-free.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32); }
  // True with probability num / den.
  bool Chance(uint32_t num, uint32_t den) { return Below(den) < num; }
  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [0, 1], both ends possible.
  float UnitClosed() { return static_cast<float>(Next() >> 40) * (1.0f / 16777215.0f); }
  float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Uniform()); }
  // Uniform integer in [lo, hiInclusive] by remainder (the tools' pictures are drawn with it).
  int Int(int lo, int hiInclusive) {
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(static_cast<int64_t>(hiInclusive) - lo + 1));
  }

 private:
  uint64_t state_;
};

}  // namespace base
