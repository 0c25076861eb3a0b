// Tutorial finger: stage 1 follows the first line not drawn exactly, stage 2 waits for pair 2.
#include "board_fixture.h"
#include "modes/game_board_host.h"
#include "core/board_templates.h"
#include "engine/resources.h"
#include "state/data_controller.h"
#include "state/game_static.h"
#include "registry/prefab_pool.h"

namespace board_test {
namespace {

// 0  1  2  3  4
// 5  6  7  8  9     line 0: 0-1-2; line 1: 5-6-7-8-9; line 2: 10-15-20
// ...
constexpr const char* kLessons = "5::0,1,2;5,6,7,8,9;10,15,20";

// The finger and the cells are compared by local position, which needs both to be measured from
// the board; the first test therefore also checks the finger's parent.
class Tutorial : public BoardTest {
 protected:
  glm::vec3 FingerAt() const { return board->tutorialFinger->transform().localPosition(); }
  glm::vec3 CellAt(int i) const { return board->cells[static_cast<size_t>(i)]->transform().localPosition(); }
  // A finger marked for destruction counts as gone, so the tests can ask right after a gesture
  // without running a frame first.
  bool HasFinger() const { return board->tutorialFinger && !board->tutorialFinger->destroyPending(); }
};

TEST_F(Tutorial, StageOneFingerFollowsTheFirstLineNotDrawnExactly) {
  Make(kLessons, 1);
  board->ShowTutorial();
  EXPECT_TRUE(board->isTutorial);
  ASSERT_TRUE(HasFinger());
  EXPECT_EQ(board->tutorialFinger->parent(), board->object());
  EXPECT_EQ(FingerAt(), CellAt(0));

  Play("press 0; drag 1; drag 6; drag 7; drag 2; end; release");  // linked, but not on its line
  EXPECT_EQ(FingerAt(), CellAt(0));
  Play("press 0; drag 1; drag 2; end; release");
  EXPECT_EQ(FingerAt(), CellAt(5));
  Play("press 10; drag 15; drag 20; end; release");
  EXPECT_EQ(FingerAt(), CellAt(5)) << "line 1 is still first in file order";
  Play("press 5; drag 6; drag 7; drag 8; drag 9; end; release");
  EXPECT_FALSE(HasFinger()) << "every line drawn exactly";
  // The frame lets the pending destruction happen; until then the object could still be found
  // under the board.
  Step();
  EXPECT_EQ(CountNamed(board->object(), "Tutorial1"), 0);
}

TEST_F(Tutorial, StageTwoHandTracesLineOneUntilPairTwoCoversIt) {
  Make(kLessons, 2);
  board->ShowTutorial();
  ASSERT_TRUE(HasFinger());
  // The hand starts on line 1's first end point (the pack's puts it on kTutorial2CellIndex).
  const glm::vec3 spot = board->cells[5]->transform().localPosition();
  EXPECT_EQ(FingerAt(), spot);
  Play("press 0; drag 1; drag 2; end; release");
  EXPECT_EQ(FingerAt(), spot) << "another line drawn: the same trace goes on";
  // The path 5, 6, 7, 8, 13, 14, 9 links the pair by a detour. In stage 1 such a detour kept the
  // finger in place, but in stage 2 the link alone is enough to remove it.
  Play("press 5; drag 6; drag 7; drag 8; drag 13; drag 14; drag 9; end; release");  // extra cells still count
  EXPECT_FALSE(HasFinger());
  // Pressing the end point erases the linked flow, and 5 to 6 does not link it again.
  Play("press 5; drag 6; end; release");
  ASSERT_TRUE(HasFinger()) << "it comes back when line 1 is broken again";
  EXPECT_EQ(FingerAt(), spot);
  // After a frame the hand removed earlier must be gone from the tree, so exactly one may be
  // counted, not the old and the new.
  Step();
  EXPECT_EQ(CountNamed(board->object(), "Tutorial2"), 1);
}

TEST_F(Tutorial, NoFingerFromStageThreeOn) {
  Make(kLessons, 3);
  board->ShowTutorial();
  Play("press 0; drag 1; end; release");
  EXPECT_FALSE(board->tutorialFinger);
  EXPECT_EQ(CountNamed(board->object(), "Tutorial1") + CountNamed(board->object(), "Tutorial2"), 0);
}

// Drawing updates a finger that exists but must not create one; only ShowTutorial starts the
// tutorial.
TEST_F(Tutorial, WithoutShowTutorialNoFingerAppears) {
  Make(kLessons, 1);
  Play("press 0; drag 1; end; release");
  EXPECT_FALSE(board->isTutorial);
  EXPECT_FALSE(board->tutorialFinger);
}

TEST_F(Tutorial, StageTwoFingerStandsOnTheStartOfThePacksLineOne) {
  eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
  const StageDataResult loaded = DataController::Instance().LoadNormalStage(2);
  if (!loaded) GTEST_SKIP() << "stage pack not generated yet: " << loaded.error();
  const StageData stage = *loaded;
  ASSERT_EQ(stage.boardSize, kTutorial2BoardSize);
  ASSERT_GE(stage.lines.size(), 2u);
  EXPECT_EQ(stage.lines[1].front(), kTutorial2CellIndex);
  Static::Instance().stageData = stage;
  // The stage comes as loaded data and not as text, so the board is instantiated and built here
  // directly. Build answers with an error text, and an empty one means success.
  board = eng::Instantiate(PrefabPool::Instance()->PREFAB_GAME_BOARD, canvas)->GetComponent<Board>();
  ASSERT_EQ(board->Build(stage, GameBoardHost::Shared()), "");
  board->ShowTutorial();
  ASSERT_TRUE(HasFinger());
  EXPECT_EQ(FingerAt(), CellAt(stage.lines[1].front()));
}

}  // namespace
}  // namespace board_test

namespace board_test {
namespace {

// The hand shows the drag itself: it rests on the first end point, then moves along the line's cells.
TEST_F(Tutorial, TheHandDragsAlongTheLineToDraw) {
  Make(kLessons, 1);
  board->ShowTutorial();
  ASSERT_TRUE(HasFinger());
  const auto at = [this](int cell) { return board->cells[static_cast<size_t>(cell)]->transform().localPosition(); };
  EXPECT_EQ(FingerAt(), at(0));
  for (int i = 0; i < 36 + 17; ++i) Step();  // the rest, then one step of the drag
  EXPECT_NEAR(FingerAt().x, at(1).x, 2.f);
  for (int i = 0; i < 17; ++i) Step();
  EXPECT_NEAR(FingerAt().x, at(2).x, 2.f);
}

}  // namespace
}  // namespace board_test
