// Boards like hand-made ones for the first-solution benchmarks: random covers whose paths never
// fill a 2 x 2 block (no detours), ends kept, paths dropped.
#pragma once

#include <optional>

#include "solver/puzzle.h"
#include "solver/rng.h"
#include "solver_names.h"

namespace stagegen::bench {

// A cover of the width x height board by simple paths of at least three cells, between
// `min_pairs` and `max_pairs` of them, no 2 x 2 block of cells on one path. Starts from the
// rows (or columns) as paths and mixes them by moves that keep the rule; nullopt when the
// pair count could not be reached.
std::optional<Solution> NoDetourCover(Rng& rng, int width, int height, int min_pairs, int max_pairs);

// True when no 2 x 2 block of cells lies on one path of `cover`.
bool NoBlock(int width, int height, const Solution& cover);

}  // namespace stagegen::bench
