// Internal to the solver: first solutions by construction (see docs/solver.md).
#pragma once

#include <cstdint>

#include "solver/frontier.h"
#include "solver/puzzle.h"
#include "solver/solver.h"

namespace solver::detail {

// Looks for one solution without proving anything: routes every pair, absorbs
// the empty cells into detours, then re-solves small windows around what is
// left with the search. A solution it reports has passed CheckSolution; when
// it finds none it reports kWork (or kTime), never "no solution". Gives up
// after `work_limit` units of the windows' search work (0: never, until the
// time bound). `seed` varies the routing and the windows between calls. A try whose routing has
// not parted the routes after `route_rounds` rounds gives up, with `stats.unrouted` set, and so
// does one whose routes still share more than `shared_after_four` cells after four rounds (when
// that is not negative; then `tangled` is set).
SolveResult SolveConstruct(const Puzzle& puzzle, const Limits& limits, uint64_t work_limit, uint64_t seed,
                           int route_rounds = 80, int shared_after_four = -1, bool* tangled = nullptr);

}  // namespace solver::detail
