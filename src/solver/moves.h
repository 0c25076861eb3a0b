// Moves between path covers of one board, used by the generator's search.
#pragma once

#include <vector>

#include "solver/puzzle.h"
#include "solver/rng.h"

namespace solver {

// Every cover made by joining two paths whose ends touch (one pair fewer).
std::vector<Solution> JoinMoves(int width, const Solution& cover);

// Every cover with the same number of paths made by a local change:
// a path end bites into its own path or a neighbour's, or hands its last
// cell to a touching path end. Paths keep at least three cells.
std::vector<Solution> ReshapeMoves(int width, const Solution& cover);

// Splits a path of `cover` between two cells that `other` does not link, so
// that `other` no longer fits the end points; false when no path can split
// with both halves keeping three cells.
bool SplitAgainst(Rng& rng, Solution& cover, const Solution& other);

}  // namespace solver
