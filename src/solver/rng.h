// Deterministic random numbers for the packs: the shared base::Rng (SplitMix64), so generated packs are
// byte-identical across compilers and standard libraries.
#pragma once

#include <cstdint>

#include "base/rng.h"

namespace solver {

using Rng = base::Rng;

// Mixes a pack seed and a stage number into an independent stage seed.
inline uint64_t StageSeed(uint64_t pack_seed, uint64_t stage) {
  Rng r(pack_seed ^ (stage * 0xD1B54A32D192ED03ull));
  r.Next();
  return r.Next();
}

}  // namespace solver
