// Internal to the solver: first solutions by a propagating depth-first dive (see docs/solver.md).
#pragma once

#include <cstdint>
#include <vector>

#include "solver/frontier.h"
#include "solver/puzzle.h"
#include "solver/solver.h"

namespace solver::detail {

// An edge of the board by its cell and direction (0 up, 1 right, 2 down, 3 left).
struct Edge {
  int cell, dir;
};

// Looks for one solution by a depth-first search over chain ends with the search's propagation
// (degrees, colours, cut cells, shade balance) and no trial moves: the most constrained end
// first, its moves ordered to join its pair, then to hug walls and paths. Restarts with other
// tie-breaks and a larger budget, up to `work_limit` nodes in all (0: no budget); most runs keep
// paths off their own cells (a heuristic: such a run that finds nothing proves nothing), every
// fourth tries every move. Edges in `forbid` are set off first. Reports a checked solution, or
// count 0 and complete when a full run searched its whole tree, or kWork.
SolveResult SolveDive(const Puzzle& puzzle, const Limits& limits, uint64_t work_limit, uint64_t seed,
                      const std::vector<Edge>& forbid = {});

}  // namespace solver::detail
