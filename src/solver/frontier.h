// Internal to the solver: shared bounds and the frontier program.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "solver/puzzle.h"
#include "solver/solver.h"

namespace solver::detail {

// The time and memory bounds of one Solve call, shared by its strategies.
struct Limits {
  explicit Limits(const SolveOptions& o)
      : memory(o.memory_limit),
        timed(o.time_limit > 0),
        deadline(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(timed ? o.time_limit : 0))) {}

  // Reads the clock once every 256 calls; `ticks` is the caller's counter.
  bool TimeUp(uint64_t& ticks) const {
    return timed && (++ticks & 255) == 0 && std::chrono::steady_clock::now() >= deadline;
  }

  size_t memory;
  bool timed;
  std::chrono::steady_clock::time_point deadline;
};

// Counts solutions (up to `limit`) by a dynamic program over the cells in
// reading order, keeping for each distinct frontier state how many partial
// covers lead to it (see docs/solver.md). Gives up (kWork) after making
// `state_limit` states, when that is not 0. With a `beam`, keeps only that many
// states per step: solutions it meets are real, but a count below the limit
// proves nothing (kWork, with what was met in `found`).
// Counting runs the sweeps from each side of the board in a race; `sweep`
// 0..3 runs one (bit 0: rows from the far side, bit 1: along the other axis
// on a square board). A beam always runs sweep 0 unless told. Without
// `read_second`, a count of two or more comes with one solution only.
// The race of the sweeps as an object, so that a run stopped by its budget
// can go on later (the portfolio's rounds) instead of starting again.
class FrontierRace {
 public:
  FrontierRace(const Puzzle& puzzle, int limit, const Limits& limits, bool read_second = true);
  ~FrontierRace();
  // Runs until the board is settled, the bounds give out, or `state_limit`
  // more states (0: no budget) are made (then kWork, and it may go on).
  // The stats are the work of this call.
  SolveResult Continue(uint64_t state_limit);

 private:
  struct Race;
  std::unique_ptr<Race> race_;
};

SolveResult SolveFrontier(const Puzzle& puzzle, int limit, const Limits& limits, uint64_t state_limit,
                          uint32_t beam = 0, int sweep = -1, bool read_second = true);

}  // namespace solver::detail
