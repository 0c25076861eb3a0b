// Random covers and the generator's moves always yield valid covers.
#include <gtest/gtest.h>

#include "solver/cover.h"
#include "solver/generator.h"
#include "solver/moves.h"
#include "solver/solver.h"
#include "solver_names.h"

namespace stagegen {
namespace {

// Rebuilds the puzzle from the cover's own end points on an n x n board, so CheckSolution judges
// the paths against the ends they imply; an empty string means no fault. The length check is
// separate.
void ExpectCover(int n, const Solution& s, int min_length) {
  EXPECT_EQ(CheckSolution(PuzzleOf(n, n, s), s), "");
  for (const auto& p : s.paths) EXPECT_GE(static_cast<int>(p.size()), min_length);
}

TEST(Cover, RandomCoversAndMovesStayValid) {
  Rng rng(5);
  int covers = 0;
  for (int i = 0; i < 40; ++i) {
    // Sizes cycle through 4 to 8: i = 7 gives 4 + 2 = 6.
    const int n = 4 + i % 5;
    const auto c = RandomCover(rng, {n, n, 2 * n, 3, 5, 80});
    if (!c) continue;
    ++covers;
    ExpectCover(n, *c, 3);
    EXPECT_LE(static_cast<int>(c->paths.size()), 2 * n);
    for (const auto& m : JoinMoves(n, *c)) {
      ExpectCover(n, m, 3);
      // A join merges two paths into one, so the count drops by exactly one.
      EXPECT_EQ(m.paths.size() + 1, c->paths.size());
    }
    for (const auto& m : ReshapeMoves(n, *c)) {
      ExpectCover(n, m, 3);
      EXPECT_EQ(m.paths.size(), c->paths.size());
    }
  }
  // RandomCover may give up and is then skipped; this floor keeps the loop from passing with
  // little checked.
  EXPECT_GT(covers, 20);
}

TEST(Cover, ParallelRunsAreSeen) {
  // Rows 0 and 1 of one path, both walked left to right: swappable.
  const Solution run{{{0, 1, 2, 5, 4, 3, 6, 7, 8}}};
  const Solution spiral{{{0, 1, 2, 5, 8, 7, 6, 3, 4}}};
  EXPECT_FALSE(HasParallelRun(3, 3, run));    // a zigzag: 0->1 above 4<-3
  EXPECT_TRUE(HasParallelRun(3, 3, spiral));  // 0->1 above 3->4
  // Trading 0-1 and 3-4 for 0-3 and 1-4 gives the second cover, 0 3 6 7 8 5 2 1 4, with the same
  // ends.
  EXPECT_EQ(Solve(PuzzleOf(3, 3, spiral)).count, 2);
}

TEST(Cover, SplittingRulesOutTheOtherSolution) {
  Rng rng(9);
  const Solution a{{{0, 1, 2, 5, 4, 3, 6, 7, 8}}};
  // The transpose of a: both run from 0 to 8, so one pair cannot tell them apart.
  const Solution b{{{0, 3, 6, 7, 4, 1, 2, 5, 8}}};
  Solution s = a;
  ASSERT_TRUE(SplitAgainst(rng, s, b));
  EXPECT_EQ(s.paths.size(), 2u);
  ExpectCover(3, s, 3);
}

TEST(Generator, MakesAProvedUniqueBoard) {
  Rng rng(3);
  GenParams p;
  p.size = 7;
  p.pairs = 6;
  // Equal to pairs, matching the exact count of six expected below.
  p.max_pairs = 6;
  const auto g = Generate(rng, p);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->solution.paths.size(), 6u);
  ExpectCover(7, g->solution, 3);
  const SolveResult r = Solve(PuzzleOf(7, 7, g->solution));
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.solutions.at(0), g->solution);
}

}  // namespace
}  // namespace stagegen
