// Exact solver: counts full-cover solutions of a board, stopping at a limit. Single-threaded and
// exception-free: the game runs it off its main thread, stagegen on its own threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/puzzle.h"

namespace solver {

// How the solver settles a board (see docs/solver.md).
enum class Strategy {
  kAuto,       // rounds of the strategies below, with budgets doubling each round
  kSearch,     // depth-first search over chain ends with propagation
  kFrontier,   // dynamic program over the cells with merged frontier states
  kConstruct,  // first solutions only: route the pairs, fill, re-solve windows
  kDive,       // first solutions: depth-first with propagation, no trial moves, restarts
  kSat,        // clause learning over the board's links, closed loops cut as they appear
};

// Why a search stopped before settling the count.
enum class GaveUp { kNo, kWork, kTime, kMemory, kBadBoard };

struct SolveOptions {
  int limit = 2;            // stop once this many solutions are found
  // The search alone (whatever `strategy` says), giving up after this many nodes plus probes;
  // 0 means never. The generator's checks use it, so what it does is frozen.
  uint64_t work_limit = 0;
  // kAuto: give up (kWork) once the portfolio's work in all reaches this: search nodes plus
  // probes, and one unit per `frontier_states_per_work` frontier states (construction's windows
  // included). 0 means never. The same on every machine, unlike `time_limit`.
  uint64_t total_work = 0;
  double time_limit = 0;    // seconds; 0 means never
  // Bytes the solver's own tables may hold before it gives up; 0 means never.
  size_t memory_limit = size_t{1} << 30;
  Strategy strategy = Strategy::kAuto;
  // kAuto: the search's work budget in the first round, and the frontier
  // program's budget (states made) per unit of it; both double each round.
  uint64_t auto_search_work = 4000;
  uint64_t frontier_states_per_work = 30;
  // With no work limit, a search that runs past this much work starts again
  // with the colours in another order and twice the budget. The default is
  // above every generation budget, so pack stages are proved by the very
  // search that accepted them.
  uint64_t first_run_work = 20000;
  bool flood = false;           // colour floods that respect each cell's colour set (slower than they save)
  bool two_sided_reach = true;  // prune colours with floods from both ends (see docs/solver.md)
  bool dead_ends = true;        // reject pockets that no path can pass through
  bool parity = true;           // chessboard balance of the cells still to cover
  bool probe = true;            // try each move of each chain end before guessing
  bool lift = true;             // keep what every surviving probe agrees on
};

struct SolveStats {
  uint64_t Work() const { return nodes + probes; }

  uint64_t nodes = 0;     // states propagated (the root included)
  uint64_t branches = 0;  // states where propagation stopped and the search guessed
  uint64_t failures = 0;  // states refuted by propagation
  uint64_t probes = 0;    // trial moves made by probing
  uint64_t refuted = 0;   // trial moves that propagation refuted
  uint64_t lifted = 0;    // edges fixed because every surviving trial agreed
  int max_depth = 0;
  int restarts = 0;        // searches begun again in another order (no work limit only)
  int root_open = 0;       // cells still open after propagation at the root
  size_t state_bytes = 0;  // peak bytes held by the search's state stack
  // Frontier program: the most states one step held, all states made, peak table bytes.
  uint64_t frontier_peak = 0;
  uint64_t frontier_states = 0;
  size_t frontier_bytes = 0;
  uint64_t windows = 0;  // construction: windows re-solved by the search (its work is in nodes and probes)
  uint64_t unrouted = 0;  // construction: tries whose negotiated routing never parted the routes
  uint64_t loop_cuts = 0;  // clause search: closed loops of its models cut off
};

struct SolveResult {
  int count = 0;                 // solutions found, at most options.limit
  bool complete = true;          // false when a limit stopped the search early
  GaveUp gave_up = GaveUp::kNo;  // which limit, when not complete
  Strategy settled_by = Strategy::kSearch;
  std::vector<Solution> solutions;  // the first two found; empty unless complete
  // With a work limit and not complete: solutions met before it stopped.
  std::vector<Solution> found;
  SolveStats stats;
  std::string error;  // kBadBoard: why ValidatePuzzle refused the board
};

// What the game asks of a board: one solution, several, none, or the budget ran out first.
enum class Verdict { kUnique, kSeveral, kNone, kGaveUp };
// The verdict of a count with a limit of two.
Verdict VerdictOf(const SolveResult& result);
const char* VerdictName(Verdict v);  // unique, several, none, gave up

const char* StrategyName(Strategy s);

// Empty when the solver can take the board; otherwise why not (bad size,
// end point off the board, a cell shared by two end points, over 64 pairs).
std::string ValidatePuzzle(const Puzzle& puzzle);

// Counts solutions in which every pair is joined by a simple path and every
// cell is covered exactly once. A board that fails ValidatePuzzle gives
// complete = false, GaveUp::kBadBoard and the reason in `error`.
SolveResult Solve(const Puzzle& puzzle, const SolveOptions& options = {});

}  // namespace solver
