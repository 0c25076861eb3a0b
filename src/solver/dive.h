// Internal to the solver: first solutions by a propagating depth-first dive (see docs/solver.md).
#pragma once

#include <cstdint>
#include <vector>

#include "solver/frontier.h"
#include "solver/puzzle.h"
#include "solver/solver.h"
#include "solver/solver_state.h"

namespace solver::detail {

// An edge of the board by its cell and direction (0 up, 1 right, 2 down, 3 left).
struct Edge {
  int cell, dir;
};

// Which rules the dive's runs add (Restriction bits of solver_state.h). Restricted runs drop
// covers, so one that finds nothing proves nothing; only a full run (whose rules are all sound)
// that searched its whole tree says there is no solution.
struct DiveConfig {
  unsigned restricted = kNoBlock | kColourDegree;  // rules of the restricted runs
  unsigned alternate = 0;  // when set, every other restricted run takes these rules instead
  unsigned full = kColourDegree;  // rules of the full runs: kColourDegree or none
  int restricted_runs = 3;  // restricted runs before each full one
  bool keep_off = false;    // restricted runs also skip a chain end's moves that touch its path
  // Restricted runs jump back over choices that a failure did not depend on, judged by the cells
  // within this distance of the chain end moved and of where the failure was found (0: never).
  int backjump = 0;
  // Branch on the first open cell in a sweep of the board instead of the most constrained chain
  // end: 1 along the shorter side from one corner, 2 from each corner (and axis) in turn by run.
  int scan = 2;
};

// Looks for one solution by a depth-first search over chain ends with the search's propagation
// (degrees, colours, cut cells, shade balance) and no trial moves: the most constrained end
// first, its moves ordered to join its pair, then to hug walls and paths. Restarts with other
// tie-breaks and a larger budget, up to `work_limit` nodes in all (0: no budget); most runs keep
// paths off their own cells (a heuristic: such a run that finds nothing proves nothing), every
// fourth tries every move. Edges in `forbid` are set off first. Reports a checked solution, or
// count 0 and complete when a full run searched its whole tree, or kWork.
SolveResult SolveDive(const Puzzle& puzzle, const Limits& limits, uint64_t work_limit, uint64_t seed,
                      const std::vector<Edge>& forbid = {}, const DiveConfig& config = {});

}  // namespace solver::detail
