// A board's verdict from the solver's portfolio under a work budget.
#include "boards/board_check.h"

#include "solver/solver.h"

namespace boards {

// Turns a board into a solver puzzle, runs the solver within the given work budget and maps its
// verdict onto this module's own. Two covers are enough to look for, since a second already proves
// the board is not unique. The result keeps the first cover found, which StageOf then passes on
// with the same board.
Checked Check(const CodeBoard& board, uint64_t work) {
  solver::Puzzle puzzle;
  puzzle.width = puzzle.height = board.size;
  for (const auto& e : board.ends) puzzle.ends.push_back({e[0], e[1]});
  solver::SolveOptions options;
  options.limit = 2;
  options.total_work = work;
  options.memory_limit = size_t{64} << 20;  // a phone's share, and far above what these boards take
  const solver::SolveResult r = solver::Solve(puzzle, options);
  Checked out;
  out.work = r.stats.Work() + r.stats.frontier_states / options.frontier_states_per_work;
  switch (solver::VerdictOf(r)) {
    case solver::Verdict::kUnique: out.verdict = Verdict::kUnique; break;
    case solver::Verdict::kSeveral: out.verdict = Verdict::kSeveral; break;
    case solver::Verdict::kNone: out.verdict = Verdict::kNone; break;
    case solver::Verdict::kGaveUp: out.verdict = Verdict::kUndecided; break;
  }
  // `found` stands in when `solutions` is empty, so even an undecided verdict can carry a cover.
  const std::vector<solver::Solution>& sols = !r.solutions.empty() ? r.solutions : r.found;
  if (!sols.empty() && out.verdict != Verdict::kNone)
    for (const auto& path : sols.front().paths) out.solution.emplace_back(path.begin(), path.end());
  return out;
}

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::kUnique: return "unique";
    case Verdict::kSeveral: return "several";
    case Verdict::kNone: return "none";
    case Verdict::kUndecided: return "undecided";
  }
  return "undecided";
}

StageData StageOf(const CodeBoard& board, const Checked& checked) {
  return board_code::ToStage(board, checked.solution);
}

}  // namespace boards
