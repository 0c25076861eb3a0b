// Pack generation: candidates in parallel, then duplicates and ordering in turn.
#include "pack_build.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "difficulty.h"
#include "solver/generator.h"
#include "pack_plan.h"
#include "parallel.h"
#include "solver/rng.h"
#include "solver/solver.h"
#include "solver_names.h"
#include "tutorial.h"

namespace stagegen {

namespace {

// The end point pairs, the same for all eight turns and mirrorings of a board.
std::vector<int> CanonicalKey(int n, const Solution& s) {
  // The smallest of the eight end point lists is the key, so boards that are images of one another
  // get equal keys. The cells between the ends can be left out because a stage has only one
  // solution.
  std::vector<int> best;
  for (int t = 0; t < 8; ++t) {
    // The bits of t choose a swap of row and column, a row flip and a column flip. With n = 5 and
    // t = 5, cell 1 (row 0, column 1) swaps to row 1, column 0, flips to column 4 and becomes cell
    // 9.
    auto map = [&](int cell) {
      int r = cell / n, c = cell % n;
      if (t & 1) std::swap(r, c);
      if (t & 2) r = n - 1 - r;
      if (t & 4) c = n - 1 - c;
      return r * n + c;
    };
    std::vector<std::pair<int, int>> ends;
    for (const auto& p : s.paths) {
      // Ordering the two ends here, and the pairs below, makes the key ignore path direction and
      // pair numbering.
      const int a = map(p.front()), b = map(p.back());
      ends.push_back({std::min(a, b), std::max(a, b)});
    }
    std::sort(ends.begin(), ends.end());
    std::vector<int> key;
    for (auto [a, b] : ends) key.insert(key.end(), {a, b});
    if (best.empty() || key < best) best = key;
  }
  return best;
}

uint64_t ProofDifficulty(int size, const Solution& s) {
  // Difficulty is the plain search's work, whatever strategy would be faster.
  SolveOptions o;
  o.strategy = Strategy::kSearch;
  const SolveResult r = Solve(PuzzleOf(size, size, s), o);
  if (r.count != 1 || !(r.solutions[0] == s)) throw std::logic_error("generated stage is not unique");
  return Difficulty(r.stats);
}

}  // namespace

BuiltStage GenerateCandidate(uint64_t pack_seed, int stage, int retry) {
  const StageSlot slot = SlotOf(stage);
  BuiltStage b;
  b.stage = stage;
  b.size = slot.size;
  if (stage == 1 || stage == 2) {
    b.solution = stage == 1 ? TutorialStage1() : TutorialStage2();
  } else {
    // Each stage has its own run of 1024 seed numbers: stage 3 uses 3072 at first and 3073 for
    // retry 1, and stage 4 starts at 4096.
    Rng rng(StageSeed(pack_seed, static_cast<uint64_t>(stage) * 1024 + retry));
    GenParams p;
    p.size = slot.size;
    p.pairs = slot.pairs;
    p.max_pairs = slot.pairs;
    p.check_work = slot.proof_budget;
    p.checks = 3000;
    p.attempts = 1;
    std::optional<Generated> g;
    while (!(g = Generate(rng, p))) {
    }
    b.solution = Tidy(std::move(g->solution));
  }
  // Measured after Tidy, so the lines proved unique are the ones stored.
  b.difficulty = ProofDifficulty(slot.size, b.solution);
  return b;
}

std::vector<BuiltStage> BuildPack(const BuildOptions& options) {
  auto wanted = [&](int stage) { return !options.wanted || options.wanted(stage); };
  std::set<int> sizes;
  // Stage 1 alone brings in stages 1 to 20 and 46 to 65, all of size 5, because a repeat anywhere
  // in that class can change which boards are kept.
  for (int s = 1; s <= kStages; ++s)
    if (wanted(s)) sizes.insert(SlotOf(s).size);
  std::vector<int> todo;
  for (int s = 1; s <= kStages; ++s)
    if (sizes.count(SlotOf(s).size)) todo.push_back(s);
  // Largest boards first, so the long jobs do not come last.
  std::vector<int> order = todo;
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return SlotOf(a).size > SlotOf(b).size; });

  std::map<int, BuiltStage> built;
  std::map<int, int> retries;
  {
    // Each job writes only its own slot, so the results need no lock; the map is filled after the
    // threads have joined.
    std::vector<BuiltStage> out(order.size());
    std::atomic<int> done{0};
    std::mutex log;
    ParallelFor(static_cast<int>(order.size()), options.threads, [&](int i) {
      out[i] = GenerateCandidate(options.seed, order[i], 0);
      const int d = ++done;
      if (options.progress && (d % 50 == 0 || d == static_cast<int>(order.size()))) {
        std::lock_guard<std::mutex> lock(log);
        options.progress("generated " + std::to_string(d) + " of " + std::to_string(order.size()) + " stages");
      }
    });
    for (auto& b : out) built[b.stage] = std::move(b);
  }
  // Replace repeats (up to turns and mirrorings), in stage order.
  std::map<int, std::set<std::vector<int>>> seen;  // by size
  // Runs on one thread because each choice depends on the boards kept before it. Stages 1 and 2
  // come first, so a later repeat gives way to them; they ignore the retry count and could not be
  // replaced.
  for (int s : todo) {
    for (;;) {
      auto& b = built[s];
      if (seen[b.size].insert(CanonicalKey(b.size, b.solution)).second) break;
      b = GenerateCandidate(options.seed, s, ++retries[s]);
    }
  }
  // Within each block, easier stages first (the tutorial stages stay put).
  std::vector<BuiltStage> result;
  for (int s : todo) {
    const StageSlot slot = SlotOf(s);
    if (s != slot.block_first) continue;
    std::vector<BuiltStage> block;
    for (int t = slot.block_first; t <= slot.block_last; ++t)
      if (t > 2) block.push_back(built[t]);
    std::stable_sort(block.begin(), block.end(),
                     [](const BuiltStage& a, const BuiltStage& b) { return a.difficulty < b.difficulty; });
    int next = slot.block_first;
    for (auto& b : block) {
      // The tutorial stages go out first, so the easiest generated board of that block becomes
      // stage 3.
      while (next <= 2) {
        result.push_back(built[next]);
        ++next;
      }
      b.stage = next++;
      result.push_back(std::move(b));
    }
  }
  std::vector<BuiltStage> picked;
  // Filtered by the new number, since sorting decides which board a wanted stage gets.
  for (auto& b : result)
    if (wanted(b.stage)) picked.push_back(std::move(b));
  return picked;
}

}  // namespace stagegen
