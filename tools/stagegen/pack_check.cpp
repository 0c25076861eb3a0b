// Pack validation through the game's own stage parser.
#include "pack_check.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "model/stage_data.h"
#include "difficulty.h"
#include "pack_plan.h"
#include "parallel.h"
#include "solver/solver.h"
#include "solver_names.h"
#include "stage_text.h"

namespace stagegen {

// Runs its tests from cheap to costly and returns at the first failure, leaving difficulty at 0.
// Size and pairs are filled in before the shape test, so a report on a badly shaped stage still
// shows them.
StageReport CheckStageText(int stage, const std::string& text, int max_pairs, const SolveOptions& options) {
  StageReport r;
  r.stage = stage;
  StageText st;
  const StageDataResult data = ParseStageText(text, StageResourceName(stage));
  if (!data) {
    r.error = data.error();
    return r;
  }
  st.size = data->boardSize;
  for (const auto& line : data->lines) st.lines.emplace_back(line.begin(), line.end());
  r.size = st.size;
  r.pairs = static_cast<int>(st.lines.size());
  // Must pass before the puzzle is built from the lines: it ensures that entries lie on the board
  // and that no line is too short to have two ends.
  if (std::string shape = CheckStageShape(st, max_pairs); !shape.empty()) {
    r.error = shape;
    return r;
  }
  Solution lines{st.lines};
  const Puzzle puzzle = PuzzleOf(st.size, st.size, lines);
  const auto t0 = std::chrono::steady_clock::now();
  // The pack's difficulty is the plain search's work (see docs/stage-pack.md).
  SolveOptions o = options;
  // Replaces only the caller's strategy; the other options, such as the bounds, stay in force.
  o.strategy = Strategy::kSearch;
  const SolveResult proof = Solve(puzzle, o);
  r.proof_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Tested before the count, because a search that stopped early may have missed solutions and its
  // count proves nothing.
  if (!proof.complete) {
    r.gave_up = true;
    r.error = std::string("gave up: ") + (proof.gave_up == GaveUp::kTime ? "time limit" : "memory bound") +
              " reached before the proof finished";
    return r;
  }
  if (proof.count != 1) {
    r.error = proof.count == 0 ? "the solver finds no solution" : "more than one full cover solves it";
    return r;
  }
  if (!(proof.solutions[0] == lines)) {
    r.error = "its lines are not the board's only solution";
    return r;
  }
  r.difficulty = Difficulty(proof.stats);
  return r;
}

PackReport CheckPack(const std::string& dir, int threads, const SolveOptions& proof) {
  PackReport report;
  report.stages.resize(kStages);
  // The vector already has its full length, so each job can write its own element without a lock
  // or a reallocation. A missing file fails that stage alone and the others are still checked.
  ParallelFor(kStages, threads, [&](int i) {
    const int stage = i + 1;
    const std::string path = dir + "/stage_" + std::to_string(stage) + ".txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      report.stages[i].stage = stage;
      report.stages[i].error = "missing " + path;
      return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    report.stages[i] = CheckStageText(stage, text.str(), kMaxPairs, proof);
  });
  // Summed after the threads have joined; each flag adds 0 or 1, so a proof that gave up counts in
  // both failures and gave_up.
  for (const auto& s : report.stages) {
    report.failures += !s.error.empty();
    report.gave_up += s.gave_up;
    report.proof_ms += s.proof_ms;
  }
  return report;
}

// Needs a report holding all kStages entries, since it looks stages up by number.
std::string CurveTable(const PackReport& report) {
  std::string out =
      "theme  stages    sizes   pairs (first 20 | last 25)   difficulty mean (first 20 | last 25)   min..max\n";
  char buf[200];
  for (int t = 1; t <= kThemes; ++t) {
    const int first = (t - 1) * kStagesPerTheme + 1, last = t * kStagesPerTheme;
    double pairs[2] = {0, 0}, diff[2] = {0, 0};
    int count[2] = {0, 0}, smin = 1 << 30, smax = 0;
    uint64_t dmin = ~0ull, dmax = 0;
    for (int s = first; s <= last; ++s) {
      const StageReport& r = report.stages[s - 1];
      // For theme 2, first is 46 and last is 90, so stages 46 to 65 fall in half 0 and 66 to 90 in
      // half 1.
      const int half = s - first < kFirstBlockStages ? 0 : 1;
      pairs[half] += r.pairs;
      // Failed stages are included with their difficulty of 0, which lowers the mean and makes the
      // minimum 0.
      diff[half] += static_cast<double>(r.difficulty);
      ++count[half];
      smin = std::min(smin, r.size);
      smax = std::max(smax, r.size);
      dmin = std::min(dmin, r.difficulty);
      dmax = std::max(dmax, r.difficulty);
    }
    // The casts match %llu on platforms where uint64_t is a different type from unsigned long
    // long.
    std::snprintf(buf, sizeof buf,
                  "%5d  %3d-%-3d  %2d, %-2d   %6.1f | %-6.1f              %9.1f | %-9.1f             %llu..%llu\n", t,
                  first, last, smin, smax, pairs[0] / count[0], pairs[1] / count[1], diff[0] / count[0],
                  diff[1] / count[1], static_cast<unsigned long long>(dmin), static_cast<unsigned long long>(dmax));
    out += buf;
  }
  return out;
}

}  // namespace stagegen
