// Builds the stage pack (or a slice of it) from a pack seed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "solver/puzzle.h"
#include "solver_names.h"

namespace stagegen {

struct BuiltStage {
  int stage = 0;
  int size = 0;
  Solution solution;
  uint64_t difficulty = 0;
};

struct BuildOptions {
  uint64_t seed = 1;
  int threads = 1;
  std::function<bool(int)> wanted;                   // stages to return; all when empty
  std::function<void(const std::string&)> progress;  // optional log lines
};

// One stage's candidate: seeded by the pack seed, the stage number and a
// retry count only, so threads cannot change it. Stages 1 and 2 are fixed.
BuiltStage GenerateCandidate(uint64_t pack_seed, int stage, int retry);

// Generates every stage of each size class that holds a wanted stage (so
// duplicates can be replaced), then orders each block by difficulty.
// Byte-identical output for a seed, whatever the number of threads.
std::vector<BuiltStage> BuildPack(const BuildOptions& options);

}  // namespace stagegen
