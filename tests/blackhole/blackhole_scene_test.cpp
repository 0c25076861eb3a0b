// The black-hole scene played through real touches: budget, clears, the end of a run, restart,
// read-outs, the stored top score and the collapse.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "blackhole_fixture.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics2d.h"
#include "engine/prefs/pref_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "modes/blackhole_popups.h"
#include "shell/common_popup.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "shell/vx_popup.h"

namespace blackhole_test {
namespace {

int Bodies(const Board& b) {
  int n = 0;
  for (const Cell* c : b.cells) {
    for (const auto& comp : c->object()->components())
      if (dynamic_cast<const eng::Rigidbody2D*>(comp.get())) ++n;
  }
  return n;
}

TEST_F(BlackholeTest, BudgetGrowsWithEachStageAndShrinksWithEachMove) {
  Enter();
  EXPECT_EQ(GameData::Instance()->moveCount, 6) << "1 + 5 pairs";
  EXPECT_EQ(scene()->moveCountText->text, "6");
  EXPECT_EQ(scene()->flowCountMaxText->text, "5");

  Solve();
  EXPECT_EQ(GameData::Instance()->moveCount, 1);
  EXPECT_EQ(scene()->moveCountText->text, "1");
  EXPECT_TRUE(GameData::Instance()->isGameFinish);

  SetStages(RowStage(4));
  WaitForNextBoard();
  EXPECT_EQ(board()->boardSize(), 4);
  EXPECT_EQ(GameData::Instance()->moveCount, 5) << "1 left + 4 pairs";
  StepSeconds(1.0);
  EXPECT_EQ(scene()->moveCountText->text, "5");
  EXPECT_EQ(scene()->blackScore(), 50);
  EXPECT_EQ(scene()->blackScoreTxt->text, "50");
  EXPECT_EQ(StoredTop(), 50);
  EXPECT_EQ(OpenPopups(), 0);
}

TEST_F(BlackholeTest, SpendingTheBudgetWithoutClearingEndsTheRunAndKeepsTheScores) {
  eng::PrefStore::Instance().SetInt(Define::kBLACK_TOP_SCORE, 400);
  Enter();
  Solve();
  WaitForNextBoard();
  ASSERT_EQ(scene()->blackScore(), 50);
  ASSERT_EQ(GameData::Instance()->moveCount, 6);  // 1 left + 5 pairs
  for (int k = 0; k < 6; ++k) UselessMove(k % 2 + 1);

  EXPECT_EQ(GameData::Instance()->moveCount, 0);
  EXPECT_TRUE(scene()->collapsed());
  EXPECT_EQ(Bodies(*board()), 25) << "one body per cell";
  EXPECT_NE(std::find(infos.begin(), infos.end(), "Die"), infos.end()) << "the run's end is news, not a fault";
  EXPECT_EQ(OpenPopups(), 0) << "the cells fall first";
  StepSeconds(BlackholeScene::kResultDelaySeconds + 0.05);
  EXPECT_EQ(OpenPopups(), 1);
  ASSERT_FALSE(VxPopup::listPopup.empty());
  auto* result = dynamic_cast<SuccessPopupBlackhole*>(VxPopup::listPopup.back().get());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(scene()->blackScore(), 50);
  EXPECT_EQ(StoredTop(), 400) << "dying never writes the top score";
  StepSeconds(1.05);
  EXPECT_EQ(result->txtScore->text, "50");
  EXPECT_EQ(result->txtTopScore->text, "400");
  EXPECT_EQ(result->txtBoards->text, "1");
  EXPECT_FALSE(result->newBest->activeSelf()) << "50 did not beat 400";

  // The run is over: further touches reach nothing and no cell gets a second body.
  UselessMove(3);
  EXPECT_EQ(GameData::Instance()->moveCount, 0);
  EXPECT_EQ(Bodies(*board()), 25);

  // The cells leave the screen and are switched off there.
  StepSeconds(1.0);
  for (const Cell* c : board()->cells) EXPECT_FALSE(c->object()->activeSelf()) << c->index;
}

TEST_F(BlackholeTest, ACompletingMoveThatSpendsTheLastMoveIsAClear) {
  Enter();
  UselessMove(5);  // 6 -> 5: exactly the five moves the solution takes are left
  Solve();
  EXPECT_EQ(GameData::Instance()->moveCount, 0);
  Step(2);
  EXPECT_FALSE(scene()->collapsed());
  EXPECT_EQ(OpenPopups(), 0);
  WaitForNextBoard();
  EXPECT_EQ(scene()->blackScore(), 50);
  EXPECT_EQ(GameData::Instance()->moveCount, 5) << "0 left + 5 pairs";
  EXPECT_EQ(Bodies(*board()), 0);
}

TEST_F(BlackholeTest, UndoRefundsNoMoveAndEachBoardStartsWithNoHistory) {
  Enter();
  EXPECT_FALSE(scene()->btnUndo->interactable);
  UselessMove(5);
  EXPECT_EQ(GameData::Instance()->moveCount, 5);
  Step(1);
  EXPECT_TRUE(scene()->btnUndo->interactable);
  scene()->UndoMove();
  Step(1);
  EXPECT_EQ(GameData::Instance()->moveCount, 5) << "the budget is not refunded";
  EXPECT_EQ(scene()->moveCountText->text, "5");
  EXPECT_FALSE(scene()->btnUndo->interactable);
  Solve();
  Step(1);
  EXPECT_FALSE(scene()->btnUndo->interactable) << "nothing to undo after the clear";
  WaitForNextBoard();
  EXPECT_FALSE(board()->session().CanUndo()) << "a new board, a new history";
}

TEST_F(BlackholeTest, RestartStartsAFreshRunInPlace) {
  Enter();
  Solve();
  WaitForNextBoard();
  StepSeconds(1.0);
  ASSERT_EQ(scene()->blackScore(), 50);
  UselessMove(1);
  ASSERT_EQ(scene()->moveCountText->text, "5");

  SetStages(RowStage(6));
  scene()->RestartGame();
  EXPECT_EQ(scene()->blackScoreTxt->text, "0");
  EXPECT_EQ(scene()->blackScore(), 0);
  EXPECT_EQ(GameData::Instance()->moveCount, 7) << "1 + 6 pairs";
  Step(2);
  const std::string early = scene()->moveCountText->text;
  EXPECT_TRUE(early == "5" || early == "6") << "counts from what it showed, got " << early;
  StepSeconds(1.0);
  EXPECT_EQ(scene()->moveCountText->text, "7");
  EXPECT_EQ(StoredTop(), 50) << "the best stays";
}

TEST_F(BlackholeTest, ARestartDuringTheClearDelayDropsThatClear) {
  Enter();
  Solve();
  StepSeconds(2.2);  // the board has raised its finish; the score waits one more second
  scene()->RestartGame();
  StepSeconds(2.0);
  EXPECT_EQ(scene()->blackScore(), 0);
  EXPECT_EQ(GameData::Instance()->moveCount, 6);
}

TEST_F(BlackholeTest, ScoreCountsUpWithSeparatorsWhileMovesReadPlain) {
  Enter();
  scene()->run().Clear(123);  // a run already at 1,230
  Solve();
  WaitForNextBoard();
  StepSeconds(1.0);
  EXPECT_EQ(scene()->blackScoreTxt->text, "1,280");
  UselessMove(1);
  EXPECT_EQ(scene()->moveCountText->text, "5");
}

TEST_F(BlackholeTest, TheNextStageComesFromThePoolOfTheNewScore) {
  struct Case {
    int size;
    int bound;  // the exclusive stage bound of the band the new score falls in
  };
  // Stages below 30 are one size, 30-59 another, 60 and up a third: the size shows the band.
  for (Case c : {Case{9, 60}, Case{5, 60}, Case{4, 30}}) {
    std::set<int> sizes;
    for (int seed = 1; seed <= 12; ++seed) {
      SetUp();
      eng::Random::Seed(seed);
      SetStages(RowStage(c.size));
      Enter();
      Solve();
      SetStages(RowStage(5), 1, 29);
      SetStages(RowStage(6), 30, 59);
      SetStages(RowStage(7), 60, 900);
      WaitForNextBoard();
      ASSERT_EQ(scene()->blackScore(), c.size * 10);
      sizes.insert(board()->boardSize());
      TearDown();
    }
    const std::set<int> want = c.bound == 60 ? std::set<int>{5, 6} : std::set<int>{5};
    EXPECT_EQ(sizes, want) << "board size " << c.size;
  }
  SetUp();
}

TEST_F(BlackholeTest, TheTopScoreIsOnDiskFromTheClearingMove) {
  const auto file = std::filesystem::temp_directory_path() / ("tether-bh-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(file);
  ASSERT_TRUE(eng::PrefStore::Instance().Open(file));
  Enter();
  Solve();  // no frame after the move: a crash now, during the finish animation, keeps the score

  eng::PrefStore reopened;  // a second reader sees only what reached the file
  ASSERT_TRUE(reopened.Open(file));
  EXPECT_EQ(reopened.GetInt(Define::kBLACK_TOP_SCORE, 0), 50);
  reopened.Close();
  eng::PrefStore::Instance().Close();
  std::filesystem::remove(file);
}

TEST_F(BlackholeTest, BackKeyGoesToThePopupFirstThenLeavesAFinishedRun) {
  Enter();
  for (int k = 0; k < 6; ++k) UselessMove(k % 2 + 1);
  StepSeconds(BlackholeScene::kResultDelaySeconds + 0.05);
  ASSERT_EQ(OpenPopups(), 1);
  eng::Input::PushKeyDown(eng::Key::Back);
  eng::Input::PushKeyUp(eng::Key::Back);
  Step(2);
  EXPECT_EQ(OpenPopups(), 0) << "the result popup closes at once";
  EXPECT_FALSE(eng::SceneManager::loadPending());
  eng::Input::PushKeyDown(eng::Key::Back);
  eng::Input::PushKeyUp(eng::Key::Back);
  StepSeconds(0.7);  // the fade to black, then the load of the map
  EXPECT_EQ(eng::SceneManager::activeSceneName(), Define::SCENE_STAGE);
}

// Same seed, same collapse: the impulses come from the seeded generator and the world steps fixed.
TEST_F(BlackholeTest, TheCollapseIsTheSameForTheSameSeed) {
  auto collapse = [this](uint64_t seed) {
    SetUp();
    Enter();
    eng::Random::Seed(seed);
    for (int k = 0; k < 6; ++k) UselessMove(k % 2 + 1);
    Step(6);
    std::vector<glm::vec3> pose;
    for (const Cell* c : board()->cells)
      pose.push_back({glm::vec2(c->transform().position()), c->transform().worldRotationZ()});
    TearDown();
    return pose;
  };
  const auto a = collapse(7), b = collapse(7), c = collapse(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Mid-flight the cells are scattered and turned.
  float turned = 0.f;
  for (const auto& p : a) turned = std::max(turned, std::abs(p.z));
  EXPECT_GT(turned, 5.f);
  SetUp();
}



// A run with a score going is not thrown away by one key: Back asks, Enter keeps playing, and only
// "Leave" goes to the map. A run without a score leaves at once.
TEST_F(BlackholeTest, LeavingARunWithAScoreAsksFirst) {
  auto back = [this] {
    eng::Input::PushKeyDown(eng::Key::Back);
    eng::Input::PushKeyUp(eng::Key::Back);
    Step(2);
  };
  Enter();
  Solve();
  WaitForNextBoard();
  ASSERT_EQ(scene()->blackScore(), 50);
  back();
  ASSERT_EQ(OpenPopups(), 1);
  auto* ask = dynamic_cast<CommonPopup*>(VxPopup::listPopup.back().get());
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->txtContent->text, "Your score of 50 ends here.");
  StepSeconds(0.5);  // slid in
  eng::Input::PushKeyDown(eng::Key::Enter);  // the main action: keep playing
  eng::Input::PushKeyUp(eng::Key::Enter);
  Step(1);
  StepSeconds(0.8);
  EXPECT_EQ(OpenPopups(), 0);
  EXPECT_NE(eng::SceneManager::activeSceneName(), Define::SCENE_STAGE);
  EXPECT_EQ(scene()->blackScore(), 50) << "the run goes on";

  back();
  ask = dynamic_cast<CommonPopup*>(VxPopup::listPopup.back().get());
  ASSERT_NE(ask, nullptr);
  ask->OnClickExtra();  // "Leave"
  StepSeconds(1.5);
  EXPECT_EQ(eng::SceneManager::activeSceneName(), Define::SCENE_STAGE);
}

}  // namespace
}  // namespace blackhole_test
