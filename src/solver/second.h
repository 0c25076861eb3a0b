// Internal to the solver: a second cover from a first one, to show "several" fast (docs/solver.md).
#pragma once

#include <cstdint>
#include <optional>

#include "solver/frontier.h"
#include "solver/puzzle.h"
#include "solver/solver.h"

namespace solver::detail {

// Looks for a solution other than `first` near it: windows of the board in which the pieces of
// first's paths (each keeping its two end cells) have another cover, and paths that run twice
// along a 2 x 2 block in the same direction (swapping the two sides). Proves nothing when it
// finds none. At most `state_limit` frontier states in all; the work goes into `stats`.
std::optional<Solution> SecondCover(const Puzzle& puzzle, const Solution& first, const Limits& limits,
                                    uint64_t state_limit, SolveStats& stats);

}  // namespace solver::detail
