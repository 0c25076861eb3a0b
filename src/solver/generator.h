// Generates one stage: a board whose end points have exactly one full cover.
#pragma once

#include <cstdint>
#include <optional>

#include "solver/puzzle.h"
#include "solver/rng.h"

namespace solver {

struct GenParams {
  int size = 5;                 // the board is size x size
  int pairs = 4;                // join paths until no more than this many remain
  int max_pairs = 16;           // reject the attempt if it ends above this
  uint64_t check_work = 20000;  // solver work allowed for each uniqueness check
  int checks = 4000;            // uniqueness checks allowed per attempt
  int attempts = 8;             // fresh starting covers before giving up
  // Off the pack's path: settle each check with any strategy within
  // `check_seconds` instead of the search's work budget.
  bool any_strategy = false;
  double check_seconds = 2;
  // With any_strategy and this set: a short search (check_work), then the
  // frontier program with this budget of states, and no clock, so a run
  // makes the same boards on any machine.
  uint64_t check_states = 0;
  int start_walk = 0;  // length of the starting cover's walks; 0 picks short ones
};

struct Generated {
  Solution solution;
  int checks = 0;  // uniqueness checks spent, over all attempts
};

// Starts from a random cover of short paths, splits paths until the cover is
// the only solution of its end points, then joins paths (reshaping them when
// no join keeps the solution unique) down to `pairs`. Every accepted step is
// proved unique by the solver within `check_work`, so the result is proved.
// Deterministic for a given rng state.
std::optional<Generated> Generate(Rng& rng, const GenParams& params);

}  // namespace solver
