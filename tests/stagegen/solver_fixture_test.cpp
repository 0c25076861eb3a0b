// The solver on small boards with known answers, and its work limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "grid_text.h"
#include "solver/dive.h"
#include "solver/solver_state.h"
#include "solver/solver.h"
#include "solver_names.h"

namespace stagegen {
namespace {

Puzzle Grid(const std::string& rows) { return std::get<Puzzle>(ReadGrid(rows)); }

struct Case {
  const char* name;
  const char* grid;
  int count;  // every solution, each path taken as a cell sequence
};

class SolverFixture : public testing::TestWithParam<Case> {};

TEST_P(SolverFixture, CountsSolutions) {
  const Case& c = GetParam();
  const Puzzle p = Grid(c.grid);
  SolveOptions all;
  all.limit = 1 << 20;
  EXPECT_EQ(Solve(p, all).count, c.count);
  // The default limit of two is what a uniqueness proof needs.
  const SolveResult r = Solve(p);
  EXPECT_TRUE(r.complete);
  ASSERT_EQ(r.count, std::min(c.count, 2));
  ASSERT_EQ(r.solutions.size(), static_cast<size_t>(r.count));
  for (const auto& s : r.solutions) EXPECT_EQ(CheckSolution(p, s), "");
  if (r.count == 2) {
    EXPECT_FALSE(r.solutions[0] == r.solutions[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SolverFixture,
    testing::Values(
        // The only cover is a U: a no-U-turn rule would wrongly call it unsolvable.
        Case{"u_turn_2x2", "AA\n..\n", 1}, Case{"two_cell_path", "AA\n", 1}, Case{"hairpin_strip", "A....\nA....\n", 1},
        Case{"nested_u", "ABCBA\n.....\n..C..\n.....\n.....\n", 1}, Case{"open_3x3_corners", "A..\n...\n..A\n", 2},
        // Rooms joined only through one pair's cells: solved apart, counts multiplied.
        Case{"rooms_through_a_pair", "A..\n...\n..A\nB.B\nC..\n...\n..C\n", 16},
        Case{"wide_rooms", "A...\n....\n...A\nB..B\nC...\n....\n...C\n", 63},
        Case{"chessboard_parity", "A..\n...\n.A.\n", 0}, Case{"crossed_pairs", "AB\nBA\n", 0},
        Case{"cell_left_over", "AA.\n", 0}, Case{"pocket_no_path_enters", "A.A\n.B.\nBC.\n..C\n", 0}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(SolverLimits, WorkLimitMarksTheAnswerIncomplete) {
  const Puzzle p = Grid("AA......\n........\n........\n........\n........\n........\n........\n........\n");
  SolveOptions o;
  o.work_limit = 5;
  const SolveResult r = Solve(p, o);
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(r.solutions.empty());
}

TEST(SolverLimits, RejectsBoardsItCannotTake) {
  Puzzle p;
  p.width = p.height = 2;
  p.ends = {{0, 0}};
  EXPECT_NE(ValidatePuzzle(p), "");
  p.ends = {{0, 4}};
  EXPECT_NE(ValidatePuzzle(p), "");
  p.ends = {{0, 3}};
  EXPECT_EQ(ValidatePuzzle(p), "");
}

// The game's entry: a refused board and a spent budget come back as values, and a budget of work
// (not a clock) gives the same answer on every run.
TEST(SolverLimits, VerdictsAndTheTotalBudget) {
  Puzzle bad;
  bad.width = bad.height = 2;
  bad.ends = {{0, 0}};
  const SolveResult refused = Solve(bad);
  EXPECT_FALSE(refused.complete);
  EXPECT_EQ(refused.gave_up, GaveUp::kBadBoard);
  EXPECT_EQ(refused.error, ValidatePuzzle(bad));
  EXPECT_EQ(VerdictOf(refused), Verdict::kGaveUp);

  EXPECT_EQ(VerdictOf(Solve(Grid("A..\n...\n..A\n"))), Verdict::kSeveral);
  EXPECT_EQ(VerdictOf(Solve(Grid("AA\n..\n"))), Verdict::kUnique);
  EXPECT_EQ(VerdictOf(Solve(Grid("AB\nBA\n"))), Verdict::kNone);

  // An open 8 x 8 board with three pairs: more than a unit of work to settle.
  const Puzzle open = Grid("A......B\n........\n........\n...C....\n...C....\n........\n........\nA......B\n");
  SolveOptions o;
  o.total_work = 1;
  const SolveResult a = Solve(open, o), b = Solve(open, o);
  EXPECT_EQ(VerdictOf(a), Verdict::kGaveUp);
  EXPECT_EQ(a.gave_up, GaveUp::kWork);
  EXPECT_EQ(a.stats.Work(), b.stats.Work());
  EXPECT_EQ(a.stats.frontier_states, b.stats.frontier_states);
  o.total_work = 0;
  EXPECT_EQ(VerdictOf(Solve(open, o)), Verdict::kSeveral);
}

// Whether the root of a board propagates under the given restrictions.
bool Root(const Puzzle& p, unsigned restrict) {
  SolveOptions rules;
  rules.probe = rules.lift = false;
  detail::Engine engine(p, rules);
  engine.SetRestrictions(restrict);
  detail::State s = engine.Initial();
  engine.QueueAll();
  return engine.Propagate(s);
}

// The restricted rules on a board where they fire and the sound rules alone do not (the colour
// rule's soundness is the brute-force test's).
TEST(SolverRestrictions, EachRuleFires) {
  using detail::kColourDegree, detail::kNoBlock, detail::kNoTouch;
  // The U through a 2 x 2 board is one path over the square and beside its own end: four cells
  // of one chain in a square, and an end point beside its own chain across an OFF edge.
  const Puzzle u = Grid("AA\n..\n");
  EXPECT_TRUE(Root(u, 0));
  EXPECT_TRUE(Root(u, kColourDegree));
  EXPECT_FALSE(Root(u, kNoBlock));
  EXPECT_FALSE(Root(u, kNoTouch));
}

// Only a full run may say "none": on boards whose only covers break the restrictions, runs that
// are all restricted (and jump, so that no failure of theirs is taken as exhaustive) give up or
// find a cover, and the default dive finds one.
TEST(SolverRestrictions, RestrictedRunsProveNothing) {
  const detail::Limits limits{SolveOptions{}};
  for (const char* grid : {"AA\n..\n", "AA.\n...\n"}) {
    SCOPED_TRACE(grid);
    const Puzzle p = Grid(grid);
    detail::DiveConfig only;
    only.restricted = detail::kNoBlock | detail::kNoTouch;
    only.restricted_runs = 1 << 20;
    only.backjump = 2;
    const SolveResult r = detail::SolveDive(p, limits, 500, 0, {}, only);
    EXPECT_FALSE(r.complete && r.count == 0);
    const SolveResult found = detail::SolveDive(p, limits, 0, 0);
    ASSERT_TRUE(found.complete);
    ASSERT_EQ(found.count, 1);
    EXPECT_EQ(CheckSolution(p, found.solutions[0]), "");
  }
}

}  // namespace
}  // namespace stagegen
