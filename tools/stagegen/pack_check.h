// Validates stage texts and whole packs, and summarises a pack's curve.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle.h"

namespace stagegen {

struct StageReport {
  int stage = 0;
  std::string error;  // empty when the stage passed
  int size = 0;
  int pairs = 0;
  uint64_t difficulty = 0;
  double proof_ms = 0;  // time to prove the solution unique
};

// Loads a stage text through the game's parser, checks the pack's rules on
// it (see CheckStageShape) and proves by search that its lines are the only
// full cover of its end points.
StageReport CheckStageText(int stage, const std::string& text, int max_pairs);

struct PackReport {
  std::vector<StageReport> stages;  // 1..900, in order
  int failures = 0;
  double proof_ms = 0;  // summed over stages (one core's worth)
};

// Checks stage_1.txt .. stage_900.txt in `dir`, on `threads` threads.
PackReport CheckPack(const std::string& dir, int threads);

// Per theme: sizes, mean pairs and difficulty of its two blocks, difficulty range.
std::string CurveTable(const PackReport& report);

}  // namespace stagegen
