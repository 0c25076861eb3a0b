// Flicks: a drag to a cell that is not next to the head walks the cells in between, and must leave
// the board exactly as the same ground walked one cell at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/random_stage.h"
#include "model/pair_palette.h"
#include "model_script.h"

namespace model_test {
// Named apart from the other files: the check build compiles them as one unit.
namespace flicks {
namespace {

using Ints = std::vector<int32_t>;

// Everything a later event can see: cells with their backups, flows, the stack and the gesture.
std::string Differences(const BoardModel& a, const BoardModel& b) {
  std::string out;
  for (int32_t i = 0; i < a.cellCount(); ++i) {
    const CellState &x = a.cell(i), &y = b.cell(i);
    if (x.roadFill != y.roadFill || x.pair != y.pair || x.type != y.type || x.roadFillBak != y.roadFillBak ||
        x.pairBak != y.pairBak || x.typeBak != y.typeBak)
      out += "cell " + std::to_string(i) + "; ";
  }
  if (a.flows() != b.flows()) out += "flows; ";
  if (a.restoreList() != b.restoreList()) out += "restore stack; ";
  if (a.activePair() != b.activePair() || a.didCut() != b.didCut() || a.moveBeganCell() != b.moveBeganCell())
    out += "gesture; ";
  return out;
}

// Drags `flick` on one model, and on the other the flick's ground one cell at a time, up to the first
// step that leaves the head elsewhere (where a slow drag stops); then compares the two, and what each
// said it changed.
void ExpectFlickIsSlowDrag(BoardModel& fast, BoardModel& slow, int32_t flick, const std::string& where,
                           bool thenEnd = true) {
  ASSERT_NE(fast.activeFlow(), nullptr) << where;
  // A cell of its own flow is retracted to at once, however far, as it always was; so is a neighbour.
  Ints ground;
  const auto& flow = *fast.activeFlow();
  if (std::find(flow.begin(), flow.end(), flick) != flow.end())
    ground = {flick};
  else if (flick >= 0 && flick < fast.cellCount())
    BoardModel::Ground(flow.back(), flick, fast.boardSize(), ground);
  const BoardChange f = fast.DragTo(flick);
  Ints changed, restored;
  int32_t tone = -1;
  for (int32_t g : ground) {
    const BoardChange& s = slow.DragTo(g);
    changed.insert(changed.end(), s.cells.begin(), s.cells.end());
    restored.insert(restored.end(), s.restored.begin(), s.restored.end());
    if (s.linkTone >= 0) tone = s.linkTone;
    if (slow.activeFlow()->back() != g) break;
  }
  EXPECT_EQ(Differences(fast, slow), "") << where;
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  Ints listed = f.cells;
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, changed) << where << ": the cells the flick names";
  EXPECT_EQ(f.restored, restored) << where;
  EXPECT_EQ(f.linkTone, tone) << where;
  EXPECT_EQ(CheckInvariants(fast), "") << where;
  if (!thenEnd) return;
  const BoardChange fe = fast.EndDrag();
  const BoardChange se = slow.EndDrag();
  EXPECT_EQ(fe.moveCounted, se.moveCounted) << where;
  EXPECT_EQ(fe.flowCount, se.flowCount) << where;
  EXPECT_EQ(Differences(fast, slow), "") << where << ", after the drag end";
}

// 0  1  2  3  4
// 5  6  7  8  9      pair 1: 0 down the left edge to 22
// 10 11 12 13 14     pair 2: 1 along the top and down the right edge to 23
// 15 16 17 18 19     pair 3: 6 snaking through the middle to 18
// 20 21 22 23 24
constexpr const char* kSnakes = "5::0,5,10,15,20,21,22;1,2,3,4,9,14,19,24,23;6,7,8,13,12,11,16,17,18";
// One pair, its end points in two corners.
constexpr const char* kCorners = "5::0,1,2,3,4,9,8,7,6,5,10,11,12,13,14,19,18,17,16,15,20,21,22,23,24";

struct FlickCase {
  const char* what;
  const char* stage;
  const char* before;  // the gesture so far
  int32_t flick;
  Ints flow;  // the active pair's flow after the flick
};

class Flicks : public ::testing::TestWithParam<FlickCase> {};

TEST_P(Flicks, WalkTheGroundAsASlowDragWould) {
  const FlickCase& c = GetParam();
  BoardModel fast = MakeModel(c.stage), slow = MakeModel(c.stage);
  Play(fast, c.before);
  Play(slow, c.before);
  ExpectFlickIsSlowDrag(fast, slow, c.flick, c.what);
  // The drag end reset the gesture: read the flow the case names from the pair it began.
  const int32_t pair = fast.activePairOrder().back();
  EXPECT_EQ(fast.flows()[static_cast<size_t>(pair) - 1], c.flow) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Flicks,
    ::testing::Values(
        FlickCase{"along a row to the end point", kCorners, "press 0", 4, {0, 1, 2, 3, 4}},
        FlickCase{"down a column", kCorners, "press 0", 20, {0, 5, 10, 15, 20}},
        FlickCase{"a full diagonal: along the row first at every corner",
                  kCorners,
                  "press 0",
                  24,
                  {0, 1, 6, 7, 12, 13, 18, 19, 24}},
        FlickCase{"a shallow diagonal: the cells the segment crosses", kCorners, "press 0", 13, {0, 1, 6, 7, 12, 13}},
        FlickCase{"up and left", kCorners, "press 24", 10, {24, 23, 18, 17, 16, 11, 10}},
        FlickCase{"back over its own path, then on",
                  kCorners,
                  "press 0; drag 5; drag 10; drag 11; drag 12; drag 7",
                  15,
                  {0, 5, 10, 15}},
        FlickCase{"across another pair's path, cutting it",
                  kSnakes,
                  "press 6; drag 7; drag 8; drag 13; drag 12; drag 11; drag 16; drag 17; drag 18; end; press 1; drag 2",
                  17,
                  {1, 2, 7, 12, 17}},
        FlickCase{"stops before another pair's end point", kSnakes, "press 0; drag 5", 8, {0, 5}},
        FlickCase{"stops short of an end point in its way", kSnakes, "press 22", 1, {22, 17, 12, 11}},
        FlickCase{"stops at its own end point: a linked flow takes no more",
                  kSnakes,
                  "press 0; drag 5; drag 10; drag 15; drag 20",
                  24,
                  {0, 5, 10, 15, 20, 21, 22}},
        FlickCase{"off the board: nothing", kSnakes, "press 0; drag 5", -1, {0, 5}},
        FlickCase{"past the last cell: nothing", kSnakes, "press 0; drag 5", 25, {0, 5}}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(Flicks, ACutOnTheWayIsGivenBackAsTheNextFlickWithdraws) {
  BoardModel fast = MakeModel(kSnakes), slow = MakeModel(kSnakes);
  const char* pair3 = "press 6; drag 7; drag 8; drag 13; drag 12; drag 11; drag 16; drag 17; drag 18; end; press 0";
  Play(fast, pair3);
  Play(slow, pair3);
  ASSERT_EQ(fast.DragTo(5).accepted, slow.DragTo(5).accepted);
  // 5 to 15 cuts nothing; 15 to 17 cuts pair 3 at 16 (16, 17 and 18 go on the stack); back to 15
  // gives them back.
  ExpectFlickIsSlowDrag(fast, slow, 15, "flick to 15", false);
  ExpectFlickIsSlowDrag(fast, slow, 17, "flick to 17", false);
  EXPECT_EQ(fast.restoreList(), (Ints{18, 17, 16}));
  ExpectFlickIsSlowDrag(fast, slow, 15, "flick back to 15");
  EXPECT_EQ(fast.flows()[2], (Ints{6, 7, 8, 13, 12, 11, 16, 17, 18}));
}

// Random flicks on random stages, 5 x 5 and 15 x 15: every one compared with its ground walked one
// step at a time, from whatever the board holds by then (cuts, stacks and links included).
TEST(Flicks, RandomFlicksOnSmallAndLargeBoardsMatchTheSlowDrag) {
  std::mt19937_64 rng(7);
  for (int n : {5, 15}) {
    for (int board = 0; board < 20; ++board) {
      const StageData stage = board_test::RandomStage(n, 2 + static_cast<int>(rng() % 8), rng);
      BoardModel fast, slow;
      ASSERT_EQ(fast.Reset(stage, kPairPaletteSize), "");
      ASSERT_EQ(slow.Reset(stage, kPairPaletteSize), "");
      for (int gesture = 0; gesture < 30; ++gesture) {
        const auto& line = stage.lines[rng() % stage.lines.size()];
        const int32_t start = rng() % 2 ? line.front() : line.back();
        fast.Press(start);
        slow.Press(start);
        for (int k = 0; k < 3 && fast.activeFlow(); ++k) {
          const int32_t to = static_cast<int32_t>(rng() % static_cast<uint64_t>(n * n));
          const std::string where = board_test::StageText(stage) + ", gesture " + std::to_string(gesture) +
                                    ", flick to " + std::to_string(to);
          ExpectFlickIsSlowDrag(fast, slow, to, where);
          if (::testing::Test::HasFailure()) return;
          // The drag end above closed the gesture; the next flick of this one presses the head again.
          const auto& flow = fast.flows()[static_cast<size_t>(fast.activePairOrder().back()) - 1];
          if (flow.empty()) break;
          fast.Press(flow.back());
          slow.Press(flow.back());
        }
        fast.EndDrag();
        slow.EndDrag();
        if (fast.finished()) break;
      }
    }
  }
}

TEST(Flicks, GroundIsAChainOfNeighboursEndingOnTheTarget) {
  std::mt19937_64 rng(3);
  Ints ground;
  for (int n : {1, 2, 5, 15, 64})
    for (int k = 0; k < 200; ++k) {
      const int32_t from = static_cast<int32_t>(rng() % static_cast<uint64_t>(n * n));
      const int32_t to = static_cast<int32_t>(rng() % static_cast<uint64_t>(n * n));
      BoardModel::Ground(from, to, n, ground);
      const int32_t dr = std::abs(to / n - from / n), dc = std::abs(to % n - from % n);
      ASSERT_EQ(static_cast<int32_t>(ground.size()), dr + dc) << from << " to " << to << " on " << n;
      int32_t at = from;
      for (int32_t g : ground) {
        ASSERT_NE(BoardModel::SideFacing(at, g, n), CellRoad::None) << from << " to " << to << " on " << n;
        at = g;
      }
      EXPECT_EQ(at, to);
    }
}

}  // namespace
}  // namespace flicks
}  // namespace model_test
