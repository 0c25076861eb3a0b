// The checked-in pack, loaded through the game's parser: every rule, strict
// uniqueness, the curve, and the tutorial finger on stage 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "model/stage_data.h"
#include "difficulty.h"
#include "pack_plan.h"
#include "parallel.h"
#include "solver/solver.h"
#include "solver_names.h"
#include "tutorial.h"

namespace stagegen {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Stage resources live at assets/<resource name>.txt.
StageDataResult LoadStage(int stage) {
  const std::string name = StageResourceName(stage);
  const std::string path = std::string(TETHER_SOURCE_DIR) + "/assets/" + name + ".txt";
  std::ifstream probe(path);
  if (!probe) return StageDataResult::Fail("missing " + path);
  StageDataResult d = ParseStageText(ReadFile(path), name);
  if (d) d->stage = stage;
  return d;
}

// Empty when the stage keeps the game's conditions and the pack's rules.
std::string Problems(const StageData& d) {
  const int n = d.boardSize;
  if (n < 1) return "board size below 1";
  if (d.lines.empty() || d.lines.size() > static_cast<size_t>(kMaxPairs)) return "line count outside 1..16";
  std::vector<int> seen(n * n, 0);
  for (const auto& line : d.lines) {
    if (line.size() < 3) return "a line under three cells";
    if (line.front() == line.back()) return "a line with equal end points";
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] < 0 || line[i] >= n * n) return "an entry off the board";
      if (seen[line[i]]++) return "a cell on two lines";
      if (i > 0) {
        const int a = line[i - 1], b = line[i];
        if (!((a / n == b / n && std::abs(a - b) == 1) || std::abs(a - b) == n)) return "a step between non-neighbours";
      }
    }
  }
  if (std::count(seen.begin(), seen.end(), 0)) return "a cell on no line";
  return {};
}

struct Loaded {
  StageData data;
  std::string error;
  uint64_t difficulty = 0;
};

// Loads and proves every stage once, shared by the tests below.
const std::vector<Loaded>& Pack() {
  static const std::vector<Loaded> pack = [] {
    std::vector<Loaded> out(kStages);
    ParallelFor(kStages, std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 8), [&](int i) {
      Loaded& l = out[i];
      StageDataResult loaded = LoadStage(i + 1);
      if (!loaded) {
        l.error = loaded.error();
        return;
      }
      l.data = std::move(loaded).value();
      l.error = Problems(l.data);
      if (!l.error.empty()) return;
      Solution lines;
      for (const auto& line : l.data.lines) lines.paths.emplace_back(line.begin(), line.end());
      SolveOptions search;  // difficulty is the plain search's work
      search.strategy = Strategy::kSearch;
      const SolveResult r = Solve(PuzzleOf(l.data.boardSize, l.data.boardSize, lines), search);
      if (r.count != 1) {
        l.error = r.count ? "more than one full cover" : "no full cover";
      } else if (!(r.solutions[0] == lines)) {
        l.error = "the lines are not the only full cover";
      }
      l.difficulty = Difficulty(r.stats);
    });
    return out;
  }();
  return pack;
}

// One test, so the 900 proofs run once per test run.
TEST(Pack, EveryStageKeepsTheRulesHasOneSolutionAndFollowsTheCurve) {
  const auto& pack = Pack();
  for (int s = 1; s <= kStages; ++s) EXPECT_EQ(pack[s - 1].error, "") << "stage " << s;
  EXPECT_EQ(pack[0].data.boardSize, 5);
  EXPECT_GE(pack[kStages - 1].data.boardSize, 14);
  for (int s = 1; s <= kStages; ++s) {
    const StageSlot slot = SlotOf(s);
    EXPECT_EQ(pack[s - 1].data.boardSize, slot.size) << "stage " << s;
    EXPECT_EQ(static_cast<int>(pack[s - 1].data.lines.size()), slot.pairs) << "stage " << s;
  }
  // Within a theme, pairs and difficulty rise on average: the later half of
  // each theme beats the earlier, and each block runs from easy to hard.
  for (int t = 1; t <= kThemes; ++t) {
    const int first = (t - 1) * kStagesPerTheme;
    double pairs[2] = {0, 0}, diff[2] = {0, 0};
    for (int i = 0; i < kStagesPerTheme; ++i) {
      const int half = i < kStagesPerTheme / 2 ? 0 : 1;
      pairs[half] += static_cast<double>(pack[first + i].data.lines.size());
      diff[half] += static_cast<double>(pack[first + i].difficulty);
    }
    EXPECT_LT(pairs[0] / 22, pairs[1] / 23) << "theme " << t;
    EXPECT_LT(diff[0] / 22, diff[1] / 23) << "theme " << t;
    for (int s = first + 1; s <= first + kStagesPerTheme; ++s) {
      const StageSlot slot = SlotOf(s);
      if (s > slot.block_first && s > 3) {
        EXPECT_LE(pack[s - 2].difficulty, pack[s - 1].difficulty) << "stage " << s;
      }
    }
  }
}

TEST(Pack, TutorialStagesMatchTheTemplates) {
  const StageDataResult first = LoadStage(1), second = LoadStage(2);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  const StageData &one = *first, &two = *second;
  EXPECT_EQ(one.boardSize, 5);
  EXPECT_EQ(two.boardSize, 5);
  ASSERT_GE(two.lines.size(), 2u);
  // The game's second tutorial finger points at the first cell of pair 2.
  EXPECT_EQ(two.lines[1].front(), kSecondFingerCell);
  const std::string doc = ReadFile(std::string(TETHER_SOURCE_DIR) + "/docs/stage-pack.md");
  EXPECT_NE(doc.find("pair 2 starts at cell " + std::to_string(kSecondFingerCell)), std::string::npos);
  for (const auto& [stage, want] : {std::pair{one, TutorialStage1()}, std::pair{two, TutorialStage2()}}) {
    Solution lines;
    for (const auto& line : stage.lines) lines.paths.emplace_back(line.begin(), line.end());
    EXPECT_EQ(lines, want);
    // Obvious: the basic rules settle every cell before any trial move.
    EXPECT_EQ(Difficulty(Solve(PuzzleOf(5, 5, lines)).stats), 1u);
  }
}

}  // namespace
}  // namespace stagegen
