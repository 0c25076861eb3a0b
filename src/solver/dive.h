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
// first, its moves ordered to hug walls and paths and to keep a path off itself (an order only:
// every move is tried in the end). Restarts with other tie-breaks and a larger budget, up to
// `work_limit` nodes in all (0: no budget). Edges in `forbid` are set off first. Reports a
// solution (checked), or count 0 and complete when a run searched its whole tree, or kWork.
SolveResult SolveDive(const Puzzle& puzzle, const Limits& limits, uint64_t work_limit, uint64_t seed,
                      const std::vector<Edge>& forbid = {});

}  // namespace solver::detail
