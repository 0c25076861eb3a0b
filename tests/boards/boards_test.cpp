// The editor's taps and its verdicts against the solver run to the end (what `stagegen solve` says), and
// the daily board: fixed for a date, unique, sized by weekday.
#include <gtest/gtest.h>

#include "boards/board_check.h"
#include "boards/daily_board.h"
#include "boards/editor_board.h"
#include "solver/solver.h"

namespace {

boards::Verdict Unbounded(const CodeBoard& b) {
  solver::Puzzle p;
  p.width = p.height = b.size;
  for (const auto& e : b.ends) p.ends.push_back({e[0], e[1]});
  solver::SolveOptions o;
  o.time_limit = 60;  // stagegen solve's own bound
  switch (solver::VerdictOf(solver::Solve(p, o))) {
    case solver::Verdict::kUnique: return boards::Verdict::kUnique;
    case solver::Verdict::kSeveral: return boards::Verdict::kSeveral;
    case solver::Verdict::kNone: return boards::Verdict::kNone;
    default: return boards::Verdict::kUndecided;
  }
}

TEST(EditorBoard, TapsStartPlaceAndRemovePairs) {
  boards::EditorBoard e(5);
  EXPECT_EQ(e.TapCell(0), boards::EditorBoard::Tap::kStarted);
  EXPECT_EQ(e.open(), 0);
  EXPECT_FALSE(e.Board());  // a pair waits for its partner
  EXPECT_EQ(e.TapCell(4), boards::EditorBoard::Tap::kPlaced);
  EXPECT_EQ(e.TapCell(20), boards::EditorBoard::Tap::kStarted);
  EXPECT_EQ(e.TapCell(24), boards::EditorBoard::Tap::kPlaced);
  ASSERT_TRUE(e.Board());
  EXPECT_EQ(e.Board()->ends, (std::vector<std::array<int32_t, 2>>{{0, 4}, {20, 24}}));
  // A tap on an end point takes its pair away; the next pair takes the freed colour.
  EXPECT_EQ(e.TapCell(4), boards::EditorBoard::Tap::kRemoved);
  EXPECT_EQ(e.ColourAt(0), -1);
  EXPECT_EQ(e.pairs(), 1);
  EXPECT_EQ(e.TapCell(12), boards::EditorBoard::Tap::kStarted);
  EXPECT_EQ(e.ColourAt(12), 0);
  // Tapping the waiting end cancels it.
  EXPECT_EQ(e.TapCell(12), boards::EditorBoard::Tap::kRemoved);
  EXPECT_EQ(e.open(), -1);
  EXPECT_EQ(e.TapCell(25), boards::EditorBoard::Tap::kIgnored);
  EXPECT_EQ(e.TapCell(-1), boards::EditorBoard::Tap::kIgnored);
  // Sixteen colours at most.
  boards::EditorBoard full(12);
  for (int k = 0; k < 16; ++k) {
    full.TapCell(2 * k);
    full.TapCell(2 * k + 1);
  }
  EXPECT_EQ(full.TapCell(100), boards::EditorBoard::Tap::kFull);
  // Sizes are clamped and a new size starts empty.
  full.Resize(30);
  EXPECT_EQ(full.size(), 12);
  EXPECT_EQ(full.pairs(), 0);
  EXPECT_FALSE(full.Load({13, {{0, 1}, {2, 3}}}));
}

TEST(EditorBoard, VerdictsEqualTheSolverRunToTheEnd) {
  struct Case {
    const char* what;
    int size;
    std::vector<int> taps;  // cells in tap order
    boards::Verdict verdict;
  };
  const std::vector<Case> cases = {
      {"stage 1 built by hand", 5, {0, 4, 5, 9, 10, 20, 15, 18}, boards::Verdict::kUnique},
      {"two pairs on open rows", 5, {0, 4, 20, 23}, boards::Verdict::kSeveral},
      {"the same, against the chessboard balance", 5, {0, 4, 20, 24}, boards::Verdict::kNone},
      {"corner pairs that must cross", 5, {0, 24, 4, 20}, boards::Verdict::kNone},
      {"a pair boxed in by another", 5, {0, 6, 1, 5}, boards::Verdict::kNone},
      {"two pairs on a 6 x 6", 6, {0, 35, 5, 30}, boards::Verdict::kNone},
      {"the daily board of 2027-01-04", 6, {}, boards::Verdict::kUnique},
      {"sparse 10 x 10", 10, {0, 99, 9, 90}, boards::Verdict::kNone},
      {"sparse 10 x 10 on one side", 10, {0, 9, 90, 99}, boards::Verdict::kSeveral},
  };
  for (const Case& c : cases) {
    boards::EditorBoard e(c.size);
    if (c.taps.empty()) {
      auto daily = boards::MakeDailyBoard(*daily::ParseDate("2027-01-04"));
      ASSERT_TRUE(daily.ok());
      ASSERT_TRUE(e.Load(daily->board));
    }
    for (int cell : c.taps) e.TapCell(cell);
    auto b = e.Board();
    ASSERT_TRUE(b) << c.what;
    const boards::Checked checked = boards::Check(*b, boards::EditorWork(c.size));
    EXPECT_EQ(checked.verdict, Unbounded(*b)) << c.what;
    EXPECT_EQ(checked.verdict, c.verdict) << c.what << ": " << boards::VerdictName(checked.verdict);
    // A board with covers comes with one, pair by pair from the code's first end.
    if (checked.verdict == boards::Verdict::kUnique || checked.verdict == boards::Verdict::kSeveral) {
      ASSERT_EQ(checked.solution.size(), b->ends.size()) << c.what;
      for (size_t k = 0; k < b->ends.size(); ++k) {
        EXPECT_EQ(checked.solution[k].front(), b->ends[k][0]) << c.what;
        EXPECT_EQ(checked.solution[k].back(), b->ends[k][1]) << c.what;
      }
    }
  }
}

TEST(DailyBoard, FixedForItsDateUniqueAndSizedByWeekday) {
  struct Pinned {
    const char* date;
    const char* code;
    int size;
  };
  // Monday, Thursday, Sunday, and a leap day (a Tuesday).
  const std::vector<Pinned> pinned = {
      {"2027-01-04", "1164C-191CX-BQKA2-SVK", 6},
      {"2027-01-07", "1283N-H18HA-65V6A-TH0VC-S", 7},
      {"2027-01-10", "14C4N-0C69D-53A69-3GQS5-KH3Q2-G0X6", 9},
      {"2028-02-29", "1160F-0W50M-8RJNR-ZP2", 6},
  };
  for (const Pinned& p : pinned) {
    auto made = boards::MakeDailyBoard(*daily::ParseDate(p.date));
    ASSERT_TRUE(made.ok()) << p.date;
    EXPECT_EQ(made->code, p.code) << p.date;
    EXPECT_EQ(made->board.size, p.size) << p.date;
    EXPECT_EQ(Unbounded(made->board), boards::Verdict::kUnique) << p.date;
    auto decoded = board_code::Decode(made->code);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, made->board);
  }
  // A week of boards, each proved unique and each of its weekday's size.
  for (int i = 0; i < 7; ++i) {
    const daily::Date d = daily::FromDayNumber(daily::DayNumber({2027, 3, 1}) + i);
    auto made = boards::MakeDailyBoard(d);
    ASSERT_TRUE(made.ok()) << daily::DateText(d);
    EXPECT_EQ(made->board.size, daily::SizeOn(d));
    EXPECT_EQ(static_cast<int>(made->board.ends.size()), daily::PairsOn(d));
    EXPECT_EQ(Unbounded(made->board), boards::Verdict::kUnique) << daily::DateText(d);
  }
}

}  // namespace
