// Internal to the solver: the board as clauses over its links, solved by the clause-learning
// solver (sat.h), with closed loops cut as they turn up (docs/solver.md, "The clause search").
#pragma once

#include <cstdint>
#include <memory>

#include "solver/frontier.h"
#include "solver/puzzle.h"
#include "solver/solver.h"

namespace solver::detail {

// How much a first phase may assume of the cover it looks for (never used for a proof).
enum class SatRestrict {
  kNone,
  kNoBlock,  // no 2 x 2 block of cells on one path
  kNoTouch,  // and no path beside its own cells but where it steps
};

// Counts covers up to `limit` by solving, cutting each closed loop of the model, and blocking each
// cover found. A first phase assumes `restrict` and is dropped when it runs out of covers; only
// the exact clauses prove a count. Kept across calls, so a run stopped by its budget goes on.
class LinksSat {
 public:
  LinksSat(const Puzzle& puzzle, const Limits& limits, int limit, SatRestrict restrict = SatRestrict::kNoBlock);
  ~LinksSat();
  // Runs until the count is settled, the bounds give out, or `work` more units are spent (then
  // kWork, with the covers met in `found`). The stats are the work of this call.
  SolveResult Continue(uint64_t work);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One call to a fresh LinksSat: `work` units (0: none), the default first phase.
SolveResult SolveSat(const Puzzle& puzzle, const Limits& limits, uint64_t work, int limit);

}  // namespace solver::detail
