// Drag end: which gestures count as moves, the flow recount, notifications, linked particles.
#include "board_fixture.h"
#include "state/game_data.h"

namespace board_test {
namespace {

// The cells are numbered row by row, so one step down adds 5 and one step right adds 1. The three
// lines hold 7, 9 and 9 cells and together fill the 25 cells; their end points are 0 and 22, 1 and
// 23, 6 and 18.
constexpr const char* kSnakes = "5::0,5,10,15,20,21,22;1,2,3,4,9,14,19,24,23;6,7,8,13,12,11,16,17,18";

// The moves field is the number of move callbacks over the whole script, and flows is the count
// left in GameData after the last event. The name becomes part of the test name, so it must be
// unique and hold only letters, digits or underscores.
struct MoveCase {
  const char* name;
  const char* script;
  int moves;
  int flows;
};

class MoveCount : public BoardTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCount, CountsTheGesturesThatAreMoves) {
  Make(kSnakes);
  int moves = 0;
  board->onMoveCountChanged = [&] { ++moves; };
  Play(GetParam().script);
  EXPECT_EQ(moves, GetParam().moves);
  EXPECT_EQ(GameData::Instance()->flowCount, GetParam().flows);
}

// The expected counts follow changes of pair, not gestures: two commits of pair 1 in a row give 1,
// but pair 1, pair 2, pair 1 gives 3. Pressing 22 on the linked flow erases it, which is a second
// move and brings the flow count back to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveCount,
    ::testing::Values(
        MoveCase{"OneDrawnPair", "press 0; drag 5; drag 10; end; release", 1, 0},
        MoveCase{"SamePairContinuedIsOneMove",
                 "press 0; drag 5; drag 10; end; release; press 10; drag 15; drag 20; end; release", 1, 0},
        MoveCase{"AnotherPairInBetweenMakesThree",
                 "press 0; drag 5; drag 10; end; release; press 1; drag 2; end; release; "
                 "press 10; drag 15; end; release",
                 3, 0},
        MoveCase{"PressLinkedEndPointWithoutLeavingIt",
                 "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end; release; "
                 "press 22; drag 22; end; release",
                 2, 0},
        MoveCase{"OutAndBackToThePressedCellIsNoMove", "press 0; drag 5; drag 10; drag 5; drag 0; end; release", 0, 0},
        MoveCase{"SamePairShortenedByThePressIsAMove",
                 "press 0; drag 5; drag 10; end; release; press 5; drag 6; end; release", 2, 0},
        MoveCase{"APressAloneWithoutDragEndCommitsNothing", "press 0; drag 5; release", 0, 0},
        MoveCase{"DragEndWithoutAGestureIsIgnored", "end; press 12; end", 0, 0},
        MoveCase{"LinkingCountsTheFlow", "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end; release",
                 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, FlowCountIsRecountedAndAnnouncedAtEveryCommit) {
  Make(kSnakes);
  std::vector<int> announced;
  board->onFlowCountChanged = [&] { announced.push_back(GameData::Instance()->flowCount); };
  Play("press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end; release");
  Play("press 1; end; release");
  // Pressing the far end point of the linked flow erases it, so this third commit recounts to 0.
  // The commit before it left the count at 1 and was announced all the same.
  Play("press 22; end; release");
  // No gesture is open after the release, so this end must announce nothing; a fourth entry would
  // fail the comparison.
  Play("end");
  EXPECT_EQ(announced, (std::vector<int>{1, 1, 0}));
}

TEST_F(BoardTest, IdleIsFalseAtEveryPressAndTrueOnceAtTheFirstCommit) {
  Make(kSnakes);
  std::vector<bool> idle;
  board->onIdleStatusChanged = [&](bool v) { idle.push_back(v); };
  // The press on the board and the press on 0 each report false, and the first end reports true.
  // The callback is empty from then on, so the second gesture adds nothing to the list.
  Play("press board; press 0; drag 5; end; release; press 1; end; release");
  EXPECT_EQ(idle, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(board->onIdleStatusChanged);
}

TEST_F(BoardTest, GestureStateIsResetAndCutsBecomePermanentAtTheDragEnd) {
  Make(kSnakes);
  // The script stops at the end without a release, so the checks below see the state that the drag
  // end alone leaves behind.
  Play("press 0; drag 5; drag 10; end; release; press 5; drag 6; end");
  EXPECT_EQ(board->activePair, 0);
  EXPECT_EQ(board->activePairList, nullptr);
  EXPECT_EQ(board->moveBeganCell, nullptr);
  EXPECT_FALSE(board->continuousPair);
  EXPECT_FALSE(board->didCut);
  EXPECT_TRUE(board->restoreList.empty());
  EXPECT_EQ(board->activePairOrder, (std::vector<int32_t>{1, 1}));
}

TEST_F(BoardTest, LinkedParticlesOnlyForThePairOfTheEndingGesture) {
  Make(kSnakes);
  auto linkedBursts = [] {
    int n = 0;
    // An object already marked for destruction can still be among the roots, so it must be left
    // out of the count.
    for (const auto& root : eng::World::Get().roots()) n += root->name() == "Linked" && !root->destroyPending();
    return n;
  };
  Play("press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end; release");
  EXPECT_EQ(linkedBursts(), 2);
  const glm::vec3 head = board->cells[22]->transform().position();
  bool atHead = false;
  for (const auto& root : eng::World::Get().roots())
    if (root->name() == "Linked") atHead |= glm::distance(root->transform().position(), head) < 1e-3f;
  EXPECT_TRUE(atHead);
  StepSeconds(1.5);
  EXPECT_EQ(linkedBursts(), 0) << "the bursts remove themselves";
  // Cell 1 starts pair 2, and one step to 2 does not link it, while pair 1 stays linked from
  // before. A burst here would mean that linked flows other than the gesture's own were celebrated
  // again.
  Play("press 1; drag 2; end; release");
  EXPECT_EQ(linkedBursts(), 0) << "pair 1 was already linked";
}

}  // namespace
}  // namespace board_test
