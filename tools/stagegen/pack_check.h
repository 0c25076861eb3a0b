// Validates stage texts and whole packs, and summarises a pack's curve.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/puzzle.h"
#include "solver/solver.h"
#include "solver_names.h"

namespace stagegen {

struct StageReport {
  int stage = 0;
  std::string error;  // empty when the stage passed
  int size = 0;
  int pairs = 0;
  uint64_t difficulty = 0;
  double proof_ms = 0;  // time to prove the solution unique
  bool gave_up = false;  // the proof hit the time or memory bound
};

// Loads a stage text through the game's parser, checks the pack's rules on
// it (see CheckStageShape) and proves by search that its lines are the only
// full cover of its end points, within the bounds of `proof`.
StageReport CheckStageText(int stage, const std::string& text, int max_pairs, const SolveOptions& proof = {});

struct PackReport {
  std::vector<StageReport> stages;  // 1..900, in order
  int failures = 0;
  int gave_up = 0;  // of the failures, proofs that hit a bound
  double proof_ms = 0;  // summed over stages (one core's worth)
};

// Checks stage_1.txt .. stage_900.txt in `dir`, on `threads` threads.
PackReport CheckPack(const std::string& dir, int threads, const SolveOptions& proof = {});

// Per theme: sizes, mean pairs and difficulty of its two blocks, difficulty range.
std::string CurveTable(const PackReport& report);

}  // namespace stagegen
