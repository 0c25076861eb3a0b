// The run's rules: the shared budget, the score, and when a spent budget ends the run.
#include "modes/blackhole_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step of a run, written as a script: "+5" a stage of 5 pairs comes in, "m" a counted move
// that does not complete, "c" a completing move, "k9" the stage of size 9 is cleared.
struct RunCase {
  const char* name;
  std::vector<std::string> steps;
  int32_t budget;
  int32_t score;
  bool over;
};

// Replays a script on the run, reading the number after the first character, so "+5" adds a stage
// of 5 pairs. Both "m" and "c" spend one move and differ only in what SettleMove is told.
void Play(BlackholeRun& run, const std::vector<std::string>& steps) {
  for (const std::string& s : steps) {
    if (s[0] == '+') {
      run.AddStage(std::stoi(s.substr(1)));
    } else if (s == "m" || s == "c") {
      run.CountMove();
      run.SettleMove(s == "c");
    } else if (s[0] == 'k') {
      run.Clear(std::stoi(s.substr(1)));
    }
  }
}

TEST(BlackholeRun, BudgetScoreAndEnd) {
  // A run starts with a budget of 1, each stage adds its pairs and a clear adds ten points per
  // unit of size. In the third row 1 + 5 = 6, five moves leave 1, "k7" scores 70 and "+4" raises
  // the budget to 5.
  const RunCase cases[] = {
      {"first stage of 5 pairs gives 6", {"+5"}, 6, 0, false},
      {"5 moves leave 1", {"+5", "m", "m", "m", "m", "c", "k7"}, 1, 70, false},
      {"next stage of 4 pairs raises it to 5", {"+5", "m", "m", "m", "m", "c", "k7", "+4"}, 5, 70, false},
      {"a 9 x 9 clear adds 90", {"+4", "c", "k9"}, 4, 90, false},
      {"the last move spent without completing ends the run", {"+1", "m", "m"}, 0, 0, true},
      {"the end keeps the score", {"+2", "c", "k5", "+1", "m", "m", "m"}, 0, 50, true},
      {"a completing move that spends the last move is a clear", {"+1", "m", "c", "k6"}, 0, 60, false},
      {"after that clear the next stage refills the budget", {"+1", "m", "c", "k6", "+5", "m"}, 4, 60, false},
      {"a finished run takes no more moves and no more stages", {"+1", "m", "m", "m", "+5", "k9"}, 0, 0, true},
  };
  for (const RunCase& c : cases) {
    // A new run for each row keeps budget and score from carrying over.
    BlackholeRun run;
    Play(run, c.steps);
    EXPECT_EQ(run.budget(), c.budget) << c.name;
    EXPECT_EQ(run.score(), c.score) << c.name;
    EXPECT_EQ(run.over(), c.over) << c.name;
  }
}

TEST(BlackholeRun, TheEndIsDecidedOnlyAfterTheCompletionCheck) {
  BlackholeRun run;
  // The budget becomes 1 + 1 = 2, so the two moves below bring it to exactly 0.
  run.AddStage(1);
  run.CountMove();
  run.CountMove();
  EXPECT_EQ(run.budget(), 0);
  EXPECT_TRUE(run.endPending());
  EXPECT_FALSE(run.over()) << "the board has not yet said whether the move completed the stage";
  EXPECT_TRUE(run.SettleMove(false));
  EXPECT_TRUE(run.over());
  EXPECT_FALSE(run.SettleMove(false)) << "the end is reported once";
}

TEST(BlackholeRun, ResetStartsAFreshRun) {
  BlackholeRun run;
  // The budget goes 4, 3, then 5 with the second stage, and five failed moves spend it, so the
  // reset has a score, a clear and an ended run to wipe.
  Play(run, {"+3", "c", "k8", "+2", "m", "m", "m", "m", "m"});
  ASSERT_TRUE(run.over());
  run.Reset();
  EXPECT_EQ(run.score(), 0);
  EXPECT_EQ(run.budget(), 1);
  EXPECT_EQ(run.clears(), 0);
  EXPECT_FALSE(run.over());
  EXPECT_FALSE(run.endPending());
}

TEST(BlackholeRun, TopScoreOnlyRises) {
  // Each row holds the two arguments and the expected result, which is the larger of them; the
  // equal pair covers a tie.
  const int32_t cases[][3] = {{0, 70, 70}, {120, 70, 120}, {120, 120, 120}, {120, 130, 130}};
  for (const auto& c : cases) EXPECT_EQ(BlackholeRun::RaisedTop(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

}  // namespace
