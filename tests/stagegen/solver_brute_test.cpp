// The solver against plain enumeration on hundreds of random boards up to 5 x 5.
#include <gtest/gtest.h>

#include <algorithm>

#include "brute_force.h"
#include "solver/cover.h"
#include "solver/dive.h"
#include "solver/frontier.h"
#include "solver/links_sat.h"
#include "solver/rng.h"
#include "solver/second.h"
#include "solver/solver_state.h"
#include "solver/solver.h"
#include "solver_names.h"

namespace stagegen {
namespace {

Puzzle RandomEnds(Rng& rng, int w, int h, int pairs) {
  Puzzle p;
  p.width = w;
  p.height = h;
  std::vector<int> cells(w * h);
  for (int i = 0; i < w * h; ++i) cells[i] = i;
  for (int i = 0; i < 2 * pairs; ++i) std::swap(cells[i], cells[i + rng.Below(w * h - i)]);
  for (int k = 0; k < pairs; ++k) p.ends.push_back({cells[2 * k], cells[2 * k + 1]});
  return p;
}

// Every rule set, with and without trial moves, a search that keeps
// restarting, and every other strategy must agree with enumeration: the rules
// may only cut branches that hold no solution, restarts must not count a
// solution twice, and the frontier program must count each cover once.
std::vector<SolveOptions> RuleSets() {
  std::vector<SolveOptions> sets;
  for (int v = 0; v < 32; ++v) {
    SolveOptions o;
    o.flood = v & 1;
    o.two_sided_reach = v & 2;
    o.parity = v & 4;
    o.dead_ends = v & 8;
    o.probe = v & 16;
    o.lift = v & 16;
    sets.push_back(o);
  }
  // Restarts after almost no work: every search is begun again many times.
  SolveOptions restarts;
  restarts.strategy = Strategy::kSearch;
  restarts.first_run_work = 2;
  sets.push_back(restarts);
  for (SolveOptions& o : sets) o.strategy = Strategy::kSearch;
  // The frontier program, and the portfolio with a search cut short at once
  // (so the program settles the board after it).
  SolveOptions frontier;
  frontier.strategy = Strategy::kFrontier;
  sets.push_back(frontier);
  SolveOptions portfolio;
  portfolio.auto_search_work = 1;
  sets.push_back(portfolio);
  return sets;
}

// Whether a cover has a 2 x 2 square of one path, or a path beside its own cell where the two
// are not consecutive on it.
bool HasBlock(const Puzzle& p, const Solution& s) {
  std::vector<int> colour(p.Cells());
  for (size_t k = 0; k < s.paths.size(); ++k)
    for (int c : s.paths[k]) colour[c] = static_cast<int>(k);
  for (int r = 0; r + 1 < p.height; ++r)
    for (int c = 0; c + 1 < p.width; ++c) {
      const int a = r * p.width + c;
      if (colour[a] == colour[a + 1] && colour[a] == colour[a + p.width] && colour[a] == colour[a + p.width + 1])
        return true;
    }
  return false;
}

// Whether two cells are neighbours on the board.
bool Beside(const Puzzle& p, int a, int b) {
  return std::abs(a - b) == p.width || (std::abs(a - b) == 1 && a / p.width == b / p.width);
}

bool HasTouch(const Puzzle& p, const Solution& s) {
  for (const auto& path : s.paths)
    for (size_t i = 0; i < path.size(); ++i)
      for (size_t j = i + 2; j < path.size(); ++j)
        if (Beside(p, path[i], path[j])) return true;
  return false;
}

// A state agrees with a cover when no edge of the cover is OFF, no other edge is ON, and each
// cell's colours hold its path's.
void ExpectAgreesWith(const Puzzle& p, const detail::State& st, const Solution& s) {
  std::vector<int> colour(p.Cells()), next(p.Cells(), -1), prev(p.Cells(), -1);
  for (size_t k = 0; k < s.paths.size(); ++k)
    for (size_t i = 0; i < s.paths[k].size(); ++i) {
      const int c = s.paths[k][i];
      colour[c] = static_cast<int>(k);
      if (i) prev[c] = s.paths[k][i - 1];
      if (i + 1 < s.paths[k].size()) next[c] = s.paths[k][i + 1];
    }
  for (int c = 0; c < p.Cells(); ++c) {
    ASSERT_TRUE(st[c].mask >> colour[c] & 1) << "cell " << c;
    for (int d = 0; d < 4; ++d) {
      const int r = c / p.width, col = c % p.width;
      const int y = d == 0 ? (r > 0 ? c - p.width : -1)
                    : d == 1 ? (col + 1 < p.width ? c + 1 : -1)
                    : d == 2 ? (r + 1 < p.height ? c + p.width : -1)
                             : (col > 0 ? c - 1 : -1);
      if (y < 0) continue;
      const bool on = y == next[c] || y == prev[c];
      ASSERT_FALSE(on && (st[c].off >> d & 1)) << "edge " << c << "/" << d;
      ASSERT_FALSE(!on && (st[c].on >> d & 1)) << "edge " << c << "/" << d;
    }
  }
}

// The restricted rules lose no cover that keeps their restriction (and the sound colour rule
// none at all): the cover's edges, set ON one at a time in a shuffled order, never fail the
// propagation, and every state agrees with the cover.
void ExpectRulesKeepCovers(const Puzzle& p, const std::vector<Solution>& covers, Rng& rng) {
  SolveOptions rules;
  rules.probe = rules.lift = false;
  for (unsigned restrict : {unsigned{detail::kColourDegree}, unsigned{detail::kNoBlock}, unsigned{detail::kNoTouch},
                            unsigned{detail::kNoBlock | detail::kNoTouch | detail::kColourDegree}}) {
    SCOPED_TRACE(restrict);
    for (const Solution& s : covers) {
      if ((restrict & detail::kNoBlock) && HasBlock(p, s)) continue;
      if ((restrict & detail::kNoTouch) && HasTouch(p, s)) continue;
      detail::Engine engine(p, rules);
      engine.SetRestrictions(restrict);
      detail::State st = engine.Initial();
      engine.QueueAll();
      ASSERT_TRUE(engine.Propagate(st));
      ExpectAgreesWith(p, st, s);
      std::vector<std::pair<int, int>> edges;
      for (const auto& path : s.paths)
        for (size_t i = 0; i + 1 < path.size(); ++i) {
          const int a = path[i], b = path[i + 1];
          edges.push_back({a, b == a - p.width ? 0 : b == a + p.width ? 2 : b == a + 1 ? 1 : 3});
        }
      for (size_t i = edges.size(); i > 1; --i) std::swap(edges[i - 1], edges[rng.Below(static_cast<uint32_t>(i))]);
      for (const auto& [c, d] : edges) {
        if (st[c].on >> d & 1) continue;
        ASSERT_TRUE(engine.SetOn(st, c, d) && engine.Propagate(st));
        ExpectAgreesWith(p, st, s);
      }
    }
  }
}

// The dive under each kind of run: chain ends or sweeps, each restriction, backjumps, and full
// runs only.
std::vector<detail::DiveConfig> DiveConfigs() {
  using detail::kColourDegree, detail::kNoBlock, detail::kNoTouch;
  const unsigned both = kNoBlock | kNoTouch | kColourDegree;
  return {
      {},                                                // as in the portfolio
      {0, 0, 0, 3, true, 0, 0},                          // chain ends, touching moves skipped
      {both, 0, kColourDegree, 3, false, 2, 0},          // chain ends, backjumps
      {both, kNoBlock, kColourDegree, 1, false, 3, 1},   // one sweep, restrictions by turns
      {kNoTouch, 0, 0, 2, false, 0, 2},                  // sweeps, no self-touch
      {0, 0, kColourDegree, 3, false, 0, 2},             // sweeps, full runs only
  };
}

struct Tally {
  int none = 0, unique = 0, several = 0;
  int constructed = 0;    // boards that construction solved
  int second_found = 0;   // boards with several solutions whose second cover was found near the first
  int loops_cut = 0;      // boards on which the clause search cut closed loops from its models
};

void ExpectAgrees(const Puzzle& p, Tally& tally) {
  SCOPED_TRACE(RenderPuzzle(p));
  const auto brute = test::BruteForce(p, 1'000'000, 64);
  Rng rng(static_cast<uint64_t>(p.Cells()) * 31 + p.Pairs());
  ExpectRulesKeepCovers(p, brute.solutions, rng);
  (brute.count == 0 ? tally.none : brute.count == 1 ? tally.unique : tally.several)++;
  for (SolveOptions o : RuleSets()) {
    o.limit = 1 << 30;
    SCOPED_TRACE(StrategyName(o.strategy));
    const auto all = Solve(p, o);
    ASSERT_TRUE(all.complete);
    ASSERT_EQ(static_cast<uint64_t>(all.count), brute.count);
    for (const auto& s : all.solutions) EXPECT_EQ(CheckSolution(p, s), "");
    o.limit = 2;
    const auto capped = Solve(p, o);
    ASSERT_EQ(capped.count, static_cast<int>(std::min<uint64_t>(brute.count, 2)));
    if (brute.count == 1) {
      EXPECT_EQ(capped.solutions.at(0), brute.solutions.at(0));
    }
    // Both answers of a capped count are solutions, and different ones.
    ASSERT_EQ(capped.solutions.size(), static_cast<size_t>(capped.count));
    for (const auto& s : capped.solutions) {
      EXPECT_EQ(CheckSolution(p, s), "");
    }
    if (capped.count == 2) {
      EXPECT_FALSE(capped.solutions[0] == capped.solutions[1]);
    }
    o.limit = 1;
    const auto first = Solve(p, o);
    ASSERT_EQ(first.count, brute.count ? 1 : 0);
    if (first.count) {
      EXPECT_EQ(CheckSolution(p, first.solutions.at(0)), "");
    }
  }
  // Construction proves nothing: what it reports is a solution, and when it
  // finds none it gives up rather than say there is none. A tiny budget
  // makes its windows give up too.
  for (uint64_t work : {uint64_t{0}, uint64_t{1}}) {
    SCOPED_TRACE(work);
    SolveOptions o;
    o.limit = 1;
    o.strategy = Strategy::kConstruct;
    o.work_limit = work;
    const auto r = Solve(p, o);
    if (r.complete) {
      ASSERT_EQ(r.count, 1);
      ASSERT_GT(brute.count, 0u);
      EXPECT_EQ(CheckSolution(p, r.solutions.at(0)), "");
      tally.constructed += work == 0;
    } else {
      EXPECT_EQ(r.gave_up, GaveUp::kWork);
      EXPECT_TRUE(r.solutions.empty());
    }
  }
  const SolveOptions plain;
  const detail::Limits limits(plain);
  // Every kind of dive run: a checked solution, or "none" only from a full run on a board that
  // has none; with a budget it may give up. A run of restricted runs only is given a budget, since
  // it can never say "none".
  for (const detail::DiveConfig& config : DiveConfigs()) {
    SCOPED_TRACE(config.restricted * 100 + config.scan * 10 + config.backjump);
    for (uint64_t work : {uint64_t{0}, uint64_t{3}}) {
      const auto r = detail::SolveDive(p, limits, work, 0, {}, config);
      if (!r.complete) {
        EXPECT_EQ(r.gave_up, GaveUp::kWork);
        EXPECT_NE(work, 0u);
        continue;
      }
      ASSERT_EQ(r.count, brute.count ? 1 : 0);
      if (r.count) {
        EXPECT_EQ(CheckSolution(p, r.solutions.at(0)), "");
      }
    }
    detail::DiveConfig only = config;
    only.restricted_runs = 1 << 20;
    const auto r = detail::SolveDive(p, limits, 200, 0, {}, only);
    if (r.complete) {
      ASSERT_EQ(r.count, brute.count ? 1 : 0);
      if (r.count) {
        EXPECT_EQ(CheckSolution(p, r.solutions.at(0)), "");
      }
    }
  }
  // The dive: a checked solution, or none only when there is none; with a budget of one node
  // it may give up but never says "none" wrongly. With the first edge of a solution forbidden,
  // what it finds avoids that edge.
  for (uint64_t work : {uint64_t{0}, uint64_t{1}}) {
    SCOPED_TRACE(work);
    const auto r = detail::SolveDive(p, limits, work, 0);
    if (!r.complete) {
      EXPECT_EQ(r.gave_up, GaveUp::kWork);
      EXPECT_NE(work, 0u);
      continue;
    }
    ASSERT_EQ(r.count, brute.count ? 1 : 0);
    if (r.count) {
      EXPECT_EQ(CheckSolution(p, r.solutions.at(0)), "");
    }
  }
  // The clause search, with and without its first phase: exact counts up to a cap (each cover
  // blocked in turn, closed loops cut), distinct checked covers, and with a budget of one unit a
  // call it gives up cleanly and goes on where it stopped.
  for (detail::SatRestrict restrict : {detail::SatRestrict::kNone, detail::SatRestrict::kNoBlock}) {
    SCOPED_TRACE(static_cast<int>(restrict));
    for (int cap : {1, 2, 40}) {
      SCOPED_TRACE(cap);
      const auto r = detail::LinksSat(p, limits, cap, restrict).Continue(0);
      ASSERT_TRUE(r.complete);
      ASSERT_EQ(static_cast<uint64_t>(r.count), std::min<uint64_t>(brute.count, cap));
      ASSERT_EQ(r.solutions.size(), std::min<size_t>(r.count, 2));
      for (const auto& s : r.solutions) EXPECT_EQ(CheckSolution(p, s), "");
      if (r.solutions.size() == 2) {
        EXPECT_NE(r.solutions[0], r.solutions[1]);
      }
      if (cap == 40 && restrict == detail::SatRestrict::kNone) tally.loops_cut += r.stats.loop_cuts > 0;
    }
    detail::LinksSat slow(p, limits, 2, restrict);
    for (int call = 0;; ++call) {
      ASSERT_LT(call, 100000);
      const auto r = slow.Continue(1);
      for (const auto& s : r.found) EXPECT_EQ(CheckSolution(p, s), "");
      if (!r.complete) {
        ASSERT_EQ(r.gave_up, GaveUp::kWork);
        EXPECT_TRUE(r.solutions.empty());
        continue;
      }
      ASSERT_EQ(static_cast<uint64_t>(r.count), std::min<uint64_t>(brute.count, 2));
      break;
    }
  }
  if (brute.count) {
    const Solution& s0 = brute.solutions.at(0);
    for (const auto& path : s0.paths) {
      if (path.size() < 2) continue;
      const int a = path[0], b = path[1];
      const int dir = b == a - p.width ? 0 : b == a + p.width ? 2 : b == a + 1 ? 1 : 3;
      const auto r = detail::SolveDive(p, limits, 0, 0, {{a, dir}});
      ASSERT_TRUE(r.complete);
      if (r.count) {
        EXPECT_EQ(CheckSolution(p, r.solutions.at(0)), "");
        EXPECT_NE(r.solutions[0], s0);
      }
      // None avoids the edge: every solution enumerated uses it.
      if (!r.count) {
        for (const auto& s : brute.solutions) {
          const auto& q = s.paths[&path - &s0.paths[0]];
          EXPECT_TRUE(q.size() >= 2 && q[0] == a && q[1] == b);
        }
      }
      break;
    }
    // A second cover near the first is a solution, another one, of a board that has several.
    SolveStats stats;
    const auto second = detail::SecondCover(p, s0, limits, 1 << 20, stats);
    if (second) {
      EXPECT_EQ(CheckSolution(p, *second), "");
      EXPECT_NE(*second, s0);
      EXPECT_GE(brute.count, 2u);
    }
    if (brute.count >= 2) tally.second_found += second.has_value();
  }
  // The frontier program from each side of the board on its own (the race
  // above runs them together): exact counts, and two different solutions read
  // back (the second by the pass that leaves the first) unless told not to.
  for (int sweep = 0; sweep < 4; ++sweep) {
    SCOPED_TRACE(sweep);
    const auto all = detail::SolveFrontier(p, 1 << 30, limits, 0, 0, sweep);
    ASSERT_TRUE(all.complete);
    ASSERT_EQ(static_cast<uint64_t>(all.count), brute.count);
    const auto capped = detail::SolveFrontier(p, 2, limits, 0, 0, sweep);
    ASSERT_EQ(capped.solutions.size(), std::min<uint64_t>(brute.count, 2));
    for (const auto& s : capped.solutions) EXPECT_EQ(CheckSolution(p, s), "");
    if (capped.count == 2) {
      EXPECT_FALSE(capped.solutions[0] == capped.solutions[1]);
    }
    const auto one = detail::SolveFrontier(p, 2, limits, 0, 0, sweep, false);
    ASSERT_EQ(one.count, capped.count);
    ASSERT_EQ(one.solutions.size(), brute.count ? 1u : 0u);
    if (brute.count) {
      EXPECT_EQ(CheckSolution(p, one.solutions[0]), "");
    }
  }
  // The frontier program keeping only a few states per step: what it meets is
  // a solution, and it claims no count it did not see.
  for (uint32_t beam : {1u, 3u}) {
    SCOPED_TRACE(beam);
    const auto r = detail::SolveFrontier(p, 1, limits, 0, beam);
    for (const auto& s : r.complete ? r.solutions : r.found) EXPECT_EQ(CheckSolution(p, s), "");
    if (r.complete) {
      ASSERT_EQ(r.count, brute.count ? 1 : 0);
    } else {
      EXPECT_EQ(r.gave_up, GaveUp::kWork);
    }
  }
}

TEST(SolverBrute, RandomEndPoints) {
  Rng rng(20240611);
  Tally tally;
  for (int i = 0; i < 300; ++i) {
    const int w = 1 + rng.Below(5), h = 1 + rng.Below(5);
    const int pairs = 1 + rng.Below(std::max(1, std::min(6, w * h / 2)));
    if (2 * pairs > w * h) continue;
    ExpectAgrees(RandomEnds(rng, w, h, pairs), tally);
  }
  EXPECT_GT(tally.none, 50);
  EXPECT_GT(tally.unique + tally.several, 20);
  // Loops of free cells satisfy the degree and colour clauses; they must have been cut.
  EXPECT_GT(tally.loops_cut, 5);
}

// End points of random covers always have a solution, often several.
TEST(SolverBrute, EndPointsOfRandomCovers) {
  Rng rng(77);
  Tally tally;
  for (int i = 0; i < 300; ++i) {
    const int w = 2 + rng.Below(4), h = 2 + rng.Below(4);
    const auto cover = RandomCover(rng, {w, h, 6, 2, 2 + static_cast<int>(rng.Below(8)), 80});
    if (!cover) continue;
    ExpectAgrees(PuzzleOf(w, h, *cover), tally);
  }
  EXPECT_EQ(tally.none, 0);
  EXPECT_GT(tally.unique, 30);
  EXPECT_GT(tally.several, 30);
  // Construction gives up only now and then on boards that have a solution.
  EXPECT_GT(tally.constructed, (tally.unique + tally.several) * 9 / 10);
  // Most boards with several solutions show a second cover near the first.
  EXPECT_GT(tally.second_found, tally.several / 2);
}

}  // namespace
}  // namespace stagegen
