// The clause-learning core on formulas whose answers are known.
#include <gtest/gtest.h>

#include <vector>

#include "solver/rng.h"
#include "solver/sat.h"
#include "solver_names.h"

namespace stagegen {
namespace {

using detail::Lit;
using detail::NegLit;
using detail::PosLit;
using detail::Sat;
using detail::SatAnswer;

auto Never = [] { return false; };

// n + 1 pigeons in n holes: unsatisfiable, and only by learning much.
void Pigeons(Sat& sat, int holes, std::vector<std::vector<int>>& in) {
  in.assign(holes + 1, std::vector<int>(holes));
  for (auto& pigeon : in)
    for (int& v : pigeon) v = sat.NewVar();
  for (const auto& pigeon : in) {
    std::vector<Lit> some;
    for (int v : pigeon) some.push_back(PosLit(v));
    sat.AddClause(some);
  }
  for (int h = 0; h < holes; ++h)
    for (int a = 0; a <= holes; ++a)
      for (int b = a + 1; b <= holes; ++b) sat.AddClause({NegLit(in[a][h]), NegLit(in[b][h])});
}

TEST(Sat, ProvesPigeonsDoNotFitAndGivesUpCleanlyOnABudget) {
  Sat sat;
  std::vector<std::vector<int>> in;
  Pigeons(sat, 7, in);
  EXPECT_EQ(sat.Solve({}, 5, Never), SatAnswer::kUnknown);
  EXPECT_FALSE(sat.Proved());
  // It goes on where it stopped.
  SatAnswer a = SatAnswer::kUnknown;
  for (int call = 0; call < 100000 && a == SatAnswer::kUnknown; ++call) a = sat.Solve({}, 50, Never);
  EXPECT_EQ(a, SatAnswer::kUnsat);
  EXPECT_TRUE(sat.Proved());
  EXPECT_GT(sat.Conflicts(), 100u);
}

TEST(Sat, ModelsSatisfyEveryClauseAndAssumptionsOnlyHoldForTheirSolve) {
  // Random 3-SAT well below the threshold, plus clauses added between solves.
  Rng rng(5);
  Sat sat;
  const int vars = 150;
  for (int v = 0; v < vars; ++v) sat.NewVar(v & 1);
  std::vector<std::vector<Lit>> clauses;
  for (int i = 0; i < 3 * vars; ++i) {
    std::vector<Lit> c;
    for (int j = 0; j < 3; ++j) c.push_back((rng.Below(2) ? PosLit : NegLit)(static_cast<int>(rng.Below(vars))));
    clauses.push_back(c);
    sat.AddClause(c);
  }
  auto satisfied = [&] {
    for (const auto& c : clauses) {
      bool any = false;
      for (Lit l : c) any |= sat.Model(detail::VarOf(l)) == !(l & 1);
      if (!any) return false;
    }
    return true;
  };
  for (int round = 0; round < 20; ++round) {
    ASSERT_EQ(sat.Solve({}, 0, Never), SatAnswer::kSat);
    ASSERT_TRUE(satisfied());
    // Block this model on its first ten variables, as the board's search blocks a cover.
    std::vector<Lit> other;
    for (int v = 0; v < 10; ++v) other.push_back(sat.Model(v) ? NegLit(v) : PosLit(v));
    clauses.push_back(other);
    sat.AddClause(other);
  }
  // An assumption that contradicts a unit: unsatisfiable under it, not for good.
  sat.AddClause({PosLit(0)});
  EXPECT_EQ(sat.Solve({NegLit(0)}, 0, Never), SatAnswer::kUnsat);
  EXPECT_FALSE(sat.Proved());
  EXPECT_EQ(sat.Solve({}, 0, Never), SatAnswer::kSat);
  EXPECT_TRUE(sat.Model(0));
  // A stop asked at every conflict ends the search at once.
  Sat pigeons;
  std::vector<std::vector<int>> in;
  Pigeons(pigeons, 6, in);
  EXPECT_EQ(pigeons.Solve({}, 0, [] { return true; }), SatAnswer::kUnknown);
  EXPECT_FALSE(pigeons.Proved());
}

}  // namespace
}  // namespace stagegen
