// The play session: moves and time around the model, undo and redo of committed gestures, the
// completion event.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "model/pair_palette.h"
#include "model_script.h"

namespace model_test {
// Named apart from the other files: the check build compiles them as one unit.
namespace sessions {
namespace {

using Ints = std::vector<int32_t>;

// 0  1  2  3  4
// 5  6  7  8  9      pair 1: 0 down the left edge to 22
// 10 11 12 13 14     pair 2: 1 along the top and down the right edge to 23
// 15 16 17 18 19     pair 3: 6 snaking through the middle to 18
// 20 21 22 23 24
constexpr const char* kSnakes = "5::0,5,10,15,20,21,22;1,2,3,4,9,14,19,24,23;6,7,8,13,12,11,16,17,18";
constexpr const char* kDrawPair1 = "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end";
constexpr const char* kDrawPair2 = "press 1; drag 2; drag 3; drag 4; drag 9; drag 14; drag 19; drag 24; drag 23; end";
constexpr const char* kDrawPair3 = "press 6; drag 7; drag 8; drag 13; drag 12; drag 11; drag 16; drag 17; drag 18; end";

struct UndoCase {
  const char* what;
  const char* before;   // played first
  const char* gesture;  // the gesture taken back and given back
};

class UndoKinds : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoKinds, UndoPutsTheBoardBackAndRedoGivesTheGestureBack) {
  const UndoCase& c = GetParam();
  PlaySession s;
  StartSession(s, kSnakes);
  Play(s, c.before);
  const BoardSnapshot before = s.model().Snapshot();
  const int32_t linkedBefore = s.model().flowCount();
  const size_t depth = s.undoDepth();
  Play(s, c.gesture);
  const BoardSnapshot after = s.model().Snapshot();
  const int32_t linkedAfter = s.model().flowCount(), moves = s.moveCount();
  ASSERT_NE(before, after) << c.what << ": the gesture changes the board";
  EXPECT_EQ(s.undoDepth(), depth + 1) << c.what;
  EXPECT_TRUE(s.CanUndo());
  EXPECT_FALSE(s.CanRedo());

  const BoardChange undo = s.Undo();
  EXPECT_TRUE(undo.accepted) << c.what;
  EXPECT_TRUE(s.model().Matches(before)) << c.what;
  EXPECT_EQ(undo.flowCount, linkedBefore) << c.what;
  EXPECT_EQ(s.model().flowCount(), linkedBefore) << c.what;
  EXPECT_EQ(s.moveCount(), moves) << c.what << ": undo is no move and gives none back";
  EXPECT_EQ(CheckInvariants(s.model()), "") << c.what;
  EXPECT_TRUE(s.CanRedo());

  const BoardChange redo = s.Redo();
  EXPECT_TRUE(redo.accepted) << c.what;
  EXPECT_TRUE(s.model().Matches(after)) << c.what;
  EXPECT_EQ(redo.flowCount, linkedAfter) << c.what;
  EXPECT_EQ(s.moveCount(), moves) << c.what;
  EXPECT_EQ(CheckInvariants(s.model()), "") << c.what;
  EXPECT_FALSE(s.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoKinds,
                         ::testing::Values(UndoCase{"extend", "", "press 0; drag 5; drag 10; end"},
                                           UndoCase{"retract", "press 0; drag 5; drag 10; drag 15; end",
                                                    "press 15; drag 10; drag 5; end"},
                                           UndoCase{"an end point erasing its flow", kDrawPair1, "press 22; end"},
                                           UndoCase{"a cut made permanent: the cut path comes back", kDrawPair3,
                                                    "press 0; drag 5; drag 10; drag 11; drag 12; end"},
                                           UndoCase{"a cut given back within the gesture", kDrawPair3,
                                                    "press 0; drag 5; drag 10; drag 11; drag 10; end"},
                                           UndoCase{"a link", "", kDrawPair1},
                                           UndoCase{"a flick cutting two flows",
                                                    "press 0; drag 5; drag 10; end; press 6; drag 11; drag 12; end",
                                                    "press 1; drag 2; drag 3; drag 4; drag 9; drag 14; drag 10; end"},
                                           UndoCase{"a press without a drag end carried into the next gesture",
                                                    kDrawPair1, "press 22; press 1; drag 2; end"}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(Session, NothingToUndoAtTheStartOrAfterAGestureThatChangedNothing) {
  PlaySession s;
  StartSession(s, kSnakes);
  EXPECT_FALSE(s.CanUndo());
  EXPECT_FALSE(s.Undo().accepted);
  EXPECT_FALSE(s.Redo().accepted);
  Play(s, "press 0; drag 5; end");
  // Pressing the head and letting go, or a drag that came back to where it began, changes nothing.
  Play(s, "press 5; end; press 5; drag 10; drag 5; end; press 12; end");
  EXPECT_EQ(s.undoDepth(), 1u);
  EXPECT_TRUE(s.Undo().accepted);
  EXPECT_FALSE(s.Undo().accepted);
  EXPECT_EQ(s.model().flows()[0], Ints{});
}

TEST(Session, AGestureThatChangesTheBoardEmptiesTheRedoList) {
  PlaySession s;
  StartSession(s, kSnakes);
  Play(s, "press 0; drag 5; end; press 1; drag 2; end; undo; undo");
  EXPECT_EQ(s.redoDepth(), 2u);
  Play(s, "press 6; end");  // changes nothing: the redo list stays
  EXPECT_EQ(s.redoDepth(), 2u);
  Play(s, "redo");
  EXPECT_EQ(s.model().flows()[0], (Ints{0, 5}));
  Play(s, "press 6; drag 7; end");
  EXPECT_FALSE(s.CanRedo());
  EXPECT_FALSE(s.Redo().accepted);
  EXPECT_EQ(s.model().flows()[1], Ints{}) << "pair 2's gesture stays undone";
}

TEST(Session, UndoBuysNoMoves) {
  PlaySession s;
  StartSession(s, kSnakes);
  // Drawing pair 1 twice costs two moves; with an undo in between it still does: the drawing that
  // follows an undo is no continuation of the gesture taken back.
  Play(s, "press 0; drag 5; drag 10; end; undo; press 0; drag 5; end");
  EXPECT_EQ(s.moveCount(), 2);
  PlaySession plain;
  StartSession(plain, kSnakes);
  Play(plain, "press 0; drag 5; drag 10; end; press 0; drag 5; end");
  EXPECT_EQ(plain.moveCount(), 2);
  // Continuing the same pair from its head right after is free, as ever.
  Play(s, "press 5; drag 10; end");
  EXPECT_EQ(s.moveCount(), 2);
}

TEST(Session, UndoLeavesHintsSpent) {
  PlaySession s;
  StartSession(s, kSnakes);
  Play(s, "press 0; drag 5; end");
  EXPECT_EQ(s.Hint({0}), 0);
  EXPECT_EQ(s.undoDepth(), 1u) << "a hint draws nothing and is nothing to undo";
  Play(s, "undo");
  EXPECT_TRUE(s.model().cell(0).showingHint);
  EXPECT_TRUE(s.model().cell(22).showingHint);
  EXPECT_EQ(s.Hint({0}), -1) << "the hint stays spent";
  // Linking the hinted pair along its solution then undoing it reports no hint retired.
  Play(s, kDrawPair1);
  EXPECT_TRUE(s.Undo().hintsOnSolution.empty());
}

TEST(Session, UndoMidGestureTakesBackTheGestureInProgress) {
  PlaySession s;
  StartSession(s, kSnakes);
  Play(s, kDrawPair3);
  const BoardSnapshot before = s.model().Snapshot();
  Play(s, "press 0; drag 5; drag 10; drag 11; drag 12");
  EXPECT_FALSE(s.model().restoreList().empty());
  EXPECT_TRUE(s.CanUndo());
  EXPECT_TRUE(s.Undo().accepted);
  EXPECT_TRUE(s.model().Matches(before));
  EXPECT_EQ(s.model().activePair(), 0);
  EXPECT_TRUE(s.model().restoreList().empty());
  EXPECT_FALSE(s.CanRedo()) << "the gesture never reached the history";
  EXPECT_EQ(CheckInvariants(s.model()), "");
  EXPECT_FALSE(s.Release().accepted) << "nothing is left to commit";
  // A gesture that has changed nothing yet (an end point of an empty flow) is dropped and the last
  // one taken back.
  Play(s, "press 0");
  EXPECT_TRUE(s.Undo().accepted);
  EXPECT_EQ(s.model().flows()[2], Ints{});
}

TEST(Session, TheClearRaisesTheCompletionEventAndLeavesNothingToUndo) {
  PlaySession s;
  StartSession(s, kSnakes);
  int cleared = 0;
  s.onCleared = [&] { ++cleared; };
  Play(s, kDrawPair1);
  Play(s, kDrawPair2);
  s.AddPlayTime(2.5f);
  EXPECT_EQ(cleared, 0);
  Play(s, kDrawPair3);
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(s.cleared());
  EXPECT_EQ(s.moveCount(), 3);
  EXPECT_FALSE(s.CanUndo());
  EXPECT_FALSE(s.Undo().accepted);
  EXPECT_FALSE(s.Redo().accepted);
  s.AddPlayTime(1.f);
  EXPECT_FLOAT_EQ(s.playTime(), 2.5f) << "the clock stops at the clear";
  EXPECT_EQ(s.Restart(), "");
  EXPECT_EQ(s.moveCount(), 0);
  EXPECT_EQ(s.playTime(), 0.f);
  EXPECT_FALSE(s.cleared());
  EXPECT_EQ(s.model().flowCount(), 0);
}

TEST(Session, TheHistoryKeepsTheLatestThousandGestures) {
  PlaySession s;
  StartSession(s, kSnakes);
  // Drawn and erased by turns: every gesture changes the board.
  for (size_t k = 0; k < PlaySession::kMaxUndo + 5; ++k) Play(s, k % 2 ? "press 0; end" : "press 0; drag 5; end");
  EXPECT_EQ(s.undoDepth(), PlaySession::kMaxUndo);
  size_t undone = 0;
  while (s.Undo().accepted) ++undone;
  EXPECT_EQ(undone, PlaySession::kMaxUndo);
  EXPECT_EQ(s.model().flows()[0], (Ints{0, 5})) << "five gestures back is as far as it goes";
}

StageData Stage900() {
  std::ifstream in(std::string(TETHER_SOURCE_DIR) + "/assets/Stage/stage_900.txt");
  std::stringstream text;
  text << in.rdbuf();
  const StageDataResult parsed = ParseStageText(text.str(), "Stage/stage_900");
  EXPECT_TRUE(parsed.ok()) << (parsed ? "" : parsed.error());
  return parsed ? *parsed : StageData{};
}

TEST(Session, ALongHistoryOnStage900UndoesAndRedoesStepForStep) {
  const StageData stage = Stage900();
  ASSERT_FALSE(stage.lines.empty());
  PlaySession s;
  ASSERT_EQ(s.Start(stage, kPairPaletteSize), "");
  std::mt19937_64 rng(11);
  const int32_t cells = s.model().cellCount();
  std::vector<BoardSnapshot> states{s.model().Snapshot()};
  std::vector<int32_t> linked{0};
  while (states.size() < 300) {
    const auto& line = stage.lines[rng() % stage.lines.size()];
    s.Press(rng() % 2 ? line.front() : line.back());
    // Mostly one step at a time along the solution, now and then a flick anywhere (cuts, links).
    for (size_t k = 1; k < line.size() && rng() % 8; ++k) s.MoveTo(line[k]);
    if (rng() % 3 == 0) s.MoveTo(static_cast<int32_t>(rng() % static_cast<uint64_t>(cells)));
    s.Release();
    if (s.cleared()) break;
    if (s.undoDepth() + 1 == states.size()) continue;  // that gesture changed nothing
    ASSERT_EQ(s.undoDepth() + 1, states.size() + 1);
    states.push_back(s.model().Snapshot());
    linked.push_back(s.model().flowCount());
  }
  ASSERT_FALSE(s.cleared()) << "pick another seed: this one clears the stage";
  const int32_t moves = s.moveCount();
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(s.Undo().accepted) << i;
    ASSERT_TRUE(s.model().Matches(states[i - 1])) << "undo to state " << i - 1;
    ASSERT_EQ(s.model().flowCount(), linked[i - 1]);
  }
  EXPECT_FALSE(s.CanUndo());
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(s.Redo().accepted) << i;
    ASSERT_TRUE(s.model().Matches(states[i])) << "redo to state " << i;
    ASSERT_EQ(s.model().flowCount(), linked[i]);
  }
  EXPECT_FALSE(s.CanRedo());
  EXPECT_EQ(s.moveCount(), moves);
  EXPECT_EQ(CheckInvariants(s.model()), "");
}

}  // namespace
}  // namespace sessions
}  // namespace model_test
