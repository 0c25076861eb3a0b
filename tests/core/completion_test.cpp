// Stage completion: the empty-cell warnings and the finish timeline on the frame clock.
#include <cmath>

#include "board_fixture.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "state/game_data.h"

namespace board_test {
namespace {

// Two pairs that fill a 3 x 3 board: 0-1-2 and 3-4-5-8-7-6.
constexpr const char* kSmall = "3::0,1,2;3,4,5,8,7,6";
constexpr const char* kPair1 = "press 0; drag 1; drag 2; end; release";
// Covers the six cells that kPair1 leaves, so the two scripts together fill the board.
constexpr const char* kPair2Full = "press 3; drag 4; drag 5; drag 8; drag 7; drag 6; end; release";
// Pair 2 linked the short way, leaving 4, 5, 7 and 8 empty: 3 and 6 are neighbours.
constexpr const char* kPair2Short = "press 3; drag 6; end; release";

TEST_F(BoardTest, AllLinkedWithAnEmptyCellWarnsAndPlayGoesOn) {
  Make(kSmall);
  Play(kPair1);
  Play("press 3; drag 4; drag 7; drag 6; end; release");  // 5 and 8 stay empty
  EXPECT_EQ(GameData::Instance()->flowCount, 2);
  EXPECT_FALSE(GameData::Instance()->isGameFinish);
  // Markers are expected in cell order, 5 before 8.
  ASSERT_EQ(board->warningObjs.size(), 2u);
  EXPECT_EQ(board->warningObjs[0]->transform().localPosition(), board->cells[5]->transform().localPosition());
  EXPECT_EQ(board->warningObjs[1]->transform().localPosition(), board->cells[8]->transform().localPosition());
  EXPECT_EQ(board->warningObjs[0]->parent(), board->object());
  EXPECT_TRUE(errors.empty()) << "an empty cell is play, not a fault";
  EXPECT_NE(std::find(infos.begin(), infos.end(), "Please fill the entire space to complete the stage."), infos.end());
  EXPECT_FALSE(board->finishSequence().IsActive());

  Play("press board");  // any hit object clears the markers, even off the cells
  EXPECT_TRUE(board->warningObjs.empty());
  EXPECT_EQ(CountNamed(board->object(), "Warning"), 0);
}

TEST_F(BoardTest, AWarningMarkerLetsThePressReachItsCell) {
  Make(kSmall);
  Play(kPair1);
  Play(kPair2Short);
  ASSERT_EQ(board->warningObjs.size(), 4u);
  StepSeconds(0.6);  // past the cells' pop-in
  // Raycast works in screen coordinates, so the cell's world position is converted first. The
  // marker sits at the same spot and would be returned instead of the cell if it took hits.
  const glm::vec2 at = eng::Screen::WorldToScreen(glm::vec2(board->cells[4]->transform().position()));
  EXPECT_EQ(eng::EventSystem::Raycast(at), board->cells[4]->object());
}

// Follows the timeline in seconds after the clearing swipe: the end points burst at 0.25, the
// cells become empty roads at 1.05, and onGameFinished runs once at 1.95.
TEST_F(BoardTest, AFullBoardFinishesOnTheTimeline) {
  Make(kSmall);
  int finished = 0;
  double finishedAt = -1;
  board->onGameFinished = [&] {
    ++finished;
    finishedAt = eng::Time::timeExact();
  };
  Play(kPair1);
  // The script stops before its end event so that OnSwipeEnd can be called by hand, with no frame
  // between clearing the board and reading the clock.
  ASSERT_EQ(ReplayGestureText(*board, "press 3; drag 4; drag 5; drag 8; drag 7; drag 6",
                              [](double dt) { eng::World::Get().Step(dt); }),
            "");
  // The swipe's own sounds are dropped here, otherwise heard.front() below could be one of them
  // instead of "Clear".
  TakeSounds();
  board->OnSwipeEnd({});
  const double cleared = eng::Time::timeExact();
  GameData* game = GameData::Instance();
  EXPECT_TRUE(game->isGameFinish);
  EXPECT_FALSE(game->isRecordingTime);
  EXPECT_TRUE(board->finishSequence().IsActive());

  double burstAt = -1, gatherAt = -1;
  const glm::vec3 cellStart = board->cells[8]->transform().localPosition();
  std::vector<std::string> heard;
  // Runs past the finish at 1.95 s, so a second call of onGameFinished would show up in the count.
  while (eng::Time::timeExact() - cleared < 2.6) {
    Step();
    auto sounds = TakeSounds();
    heard.insert(heard.end(), sounds.begin(), sounds.end());
    const double t = eng::Time::timeExact() - cleared;
    // -1 means not seen yet, so the time of the first frame that shows the effect is kept.
    if (burstAt < 0 && CountNamed(board->cells[0]->object(), "FinishEffect") > 0) {
      burstAt = t;
      EXPECT_EQ(CountNamed(board->cells[4]->object(), "FinishEffect"), 0) << "only end points burst";
    }
    // Cell 0 is an end point, so its change to Road marks the frame in which the cells were reset.
    if (gatherAt < 0 && board->cells[0]->CellType() == Cell::Type::Road) {
      gatherAt = t;
      for (const Cell* c : board->cells) {
        EXPECT_EQ(c->roadFill(), Cell::Road::None);
        EXPECT_EQ(c->CellType(), Cell::Type::Road);
        EXPECT_GT(c->Pair(), 0) << "pairs stay, so the centres keep their colours";
      }
    }
  }
  EXPECT_EQ(heard.front(), "Clear") << "the clear sound plays at once";
  // The effect is looked for only after a whole step, so it may be seen up to one frame late, 1/60
  // s; the 1e-6 covers rounding.
  EXPECT_NEAR(burstAt, 0.25, kFrame + 1e-6);
  EXPECT_NEAR(gatherAt, 1.05, kFrame + 1e-6);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - cleared, 1.95, kFrame + 1e-6);

  // By the end the markers are gone, the cells sit at the centre and the board has turned half a turn.
  EXPECT_NEAR(board->cells[0]->pointFlag->color.a, 0.f, 1e-4);
  EXPECT_NEAR(board->cells[0]->pointFlag->transform().localScale.x, 6.f, 1e-3);
  // Shows that cell 8 began away from the centre, without which the next check would prove
  // nothing; cell 4 would be no use, as it starts there.
  EXPECT_NE(cellStart, glm::vec3(0.f));
  EXPECT_NEAR(glm::length(board->cells[8]->transform().localPosition()), 0.f, 0.5f);
  EXPECT_NEAR(board->transform().localEulerAngles.z, -180.f, 0.5f);
  EXPECT_NEAR(board->cells[4]->pivot->color.a, 0.f, 1e-4);
}

TEST_F(BoardTest, AFinishedBoardIgnoresInput) {
  Make(kSmall);
  Play(kPair1);
  Play(kPair2Full);
  ASSERT_TRUE(GameData::Instance()->isGameFinish);
  int idle = 0;
  // Attached after the finishing swipes, so it counts only changes caused by the input below.
  board->onIdleStatusChanged = [&](bool) { ++idle; };
  const auto before = Flow(1);
  // The second gesture is left without an end, so a board that accepted the press on cell 4 or the
  // drag could still have an active pair when it is checked.
  Play("press 0; drag 3; end; release; press 4; drag 1");
  EXPECT_EQ(Flow(1), before);
  EXPECT_EQ(idle, 0);
  EXPECT_EQ(board->activePair, 0);
}

}  // namespace
}  // namespace board_test
