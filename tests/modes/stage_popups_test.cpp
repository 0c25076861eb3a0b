// The start, success and fail popups of a stage.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "state/define.h"
#include "modes/fail_popup.h"
#include "modes/start_popup.h"
#include "modes/success_popup.h"
#include "registry/prefab_pool.h"
#include "stage_fixture.h"

namespace {

class StagePopups : public StageScene {
 protected:
  // Fakes a clear without drawing a line: the counters are set by hand after Play, so they replace
  // whatever the fresh stage put there. OnStageCleared has to run before Show, which is handed
  // gc->lastClear. The one step at the end is the popup's first frame, and timings in the tests
  // count on from it.
  SuccessPopup* ClearWith(int stage, int moves, float seconds) {
    Play(stage);
    GameData::Instance()->moveCount = moves;
    GameData::Instance()->playtime = seconds;
    GameData::Instance()->isGameFinish = true;
    gc->OnStageCleared();  // the clear is recorded where it happens; the popup only shows it
    auto* p = VxPopup::Create<SuccessPopup>(PrefabPool::Instance()->PREFAB_POPUP_GAME_SUCCESS, gc->uiPopup);
    p->Show(gc->lastClear);
    Steps(1);
    return p;
  }
  static int Shown(const std::array<eng::Image*, 3>& stars) {
    int n = 0;
    // activeSelf reads the star's own flag, so a hidden parent does not change the count.
    for (auto* s : stars) n += s->object()->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(StagePopups, StartPopupShowsTheStageAndEntersTheGame) {
  // Stored before the popup exists, so the two stars checked below can only come from the saved
  // progress of stage 7.
  DataController::Instance().UpdateStageStar(7, 2);
  eng::SceneManager::LoadSceneNow("Launch");
  Steps(1);
  auto* p = VxPopup::Create<StartPopup>(PrefabPool::Instance()->PREFAB_POPUP_GAME_START, eng::World::Get().roots()[0].get());
  ASSERT_NE(p, nullptr);
  p->SetStage(7);
  EXPECT_EQ(Static::Instance().stageData.stage, 7);
  EXPECT_EQ(p->txtStage->text, "Stage 7");
  EXPECT_EQ(p->txtBoardSize->text, "5x5");
  EXPECT_EQ(Shown(p->stars), 2);
  Static::Instance().stageData.boardSize = 6;  // marks the loaded copy: a second SetStage must keep it
  p->SetStage(7);
  EXPECT_EQ(Static::Instance().stageData.boardSize, 6) << "the stage already held is not reloaded";
  Static::Instance().stageData.boardSize = 5;
  Steps(30);
  p->StartGame();
  EXPECT_TRUE(p->anim->IsPlaying("Clear Popup Close"));
  Seconds(1.2);
  EXPECT_EQ(eng::SceneManager::activeSceneName(), "Game");
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
}

// A stage that cannot be loaded (an empty file, a pack file altered on disk) says so and offers only the
// way back: no Play into an empty scene.
TEST_F(StagePopups, AStageThatCannotBeLoadedOffersOnlyTheWayBack) {
  // Stage 5 is not among the texts the fixture registers, so it is looked up on disk. The
  // temporary root holds the altered file beside a copy of the real checksum list and is added
  // ahead of the real assets. Stage 13 covers the other case, a registered but empty text.
  const std::filesystem::path root = dir / "root";
  std::filesystem::create_directories(root / "Stage");
  std::filesystem::copy_file(TETHER_SOURCE_DIR "/assets/Stage/SHA256SUMS", root / "Stage" / "SHA256SUMS");
  std::ofstream(root / "Stage" / "stage_5.txt") << "5::0,1,2,3,4;5,6,7,8,9;10,11,12,13,14,19,24,23,22,21,20;15";
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(root);
  eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
  eng::Resources::RegisterText("Stage/stage_13", "");
  for (int stage : {5, 13}) {
    SCOPED_TRACE(stage);
    eng::SceneManager::LoadSceneNow("Launch");
    Steps(1);
    auto* p = VxPopup::Create<StartPopup>(PrefabPool::Instance()->PREFAB_POPUP_GAME_START,
                                          eng::World::Get().roots()[0].get());
    ASSERT_NE(p, nullptr);
    p->SetStage(stage);
    EXPECT_EQ(p->txtBoardSize->text, "Stage could not be loaded.");
    ASSERT_NE(p->btnPlay, nullptr);
    EXPECT_FALSE(p->btnPlay->object()->activeInHierarchy());
    Steps(30);
    // Counted just before closing and compared as a difference, so the check holds however many
    // popups the launch scene opens itself.
    const int open = VxPopup::GetPopupCount();  // the launch scene's own popup is under it
    p->StartGame();  // the keyboard's way to Play, should it come: the popup only closes
    Seconds(1.2);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Launch");
    EXPECT_EQ(VxPopup::GetPopupCount(), open - 1);
  }
}

TEST_F(StagePopups, SuccessStarsComeInOneByOneAndOnlyTheEarnedOnes) {
  // Three stars are stored first, so the poor clear that follows can show both results: the popup
  // counts the one star earned now, while the store keeps three.
  DataController::Instance().UpdateStageStar(12, 3);
  auto* p = ClearWith(12, 100, 34.567f);  // far more moves than pairs
  EXPECT_EQ(p->starCount(), 1);
  EXPECT_EQ(DataController::Instance().GetStageStar(12), 3) << "never lowered";
  EXPECT_FLOAT_EQ(DataController::Instance().GetStageScore(12), 34.57f);
  EXPECT_EQ(Shown(p->successStars), 0);
  // With the frame run by ClearWith this makes 58 frames, about 0.97 s, and the next 0.05 s makes
  // 61, just past 1 s. The first star has to appear between the two.
  Seconds(0.95);  // the popup's first frame plus 0.95 s
  EXPECT_EQ(Shown(p->successStars), 0);
  Seconds(0.05);
  EXPECT_EQ(Shown(p->successStars), 1);
  // A star starts oversized and shrinks to its normal scale, so this has to be read soon after it
  // appears; a second later the scale is 1.
  EXPECT_GT(p->successStars[0]->object()->transform().localScale.x, 1.5f);
  Seconds(1.0);
  EXPECT_EQ(Shown(p->successStars), 1) << "stars beyond the earned ones stay hidden";
  EXPECT_NEAR(p->successStars[0]->object()->transform().localScale.x, 1.f, 1e-4);

  auto* q = ClearWith(3, 0, 9.f);  // a perfect clear
  // 1.37 s is 82 frames, 83 with the popup's first, or about 1.38 s. Stars come at 1 s and then
  // 0.35 s apart, so two are out by now, and the third follows within the next 21 frames.
  Seconds(1.0 + 0.35 + 0.02);
  EXPECT_EQ(Shown(q->successStars), 2);
  Seconds(0.35);
  EXPECT_EQ(Shown(q->successStars), 3);
}

TEST_F(StagePopups, NextStagePlaysOnAndTheLastStageOffersNoNext) {
  auto* p = ClearWith(11, 2, 5.f);
  EXPECT_TRUE(p->btnNext->object()->activeSelf());
  p->PlayNextStage();
  Seconds(0.6);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  EXPECT_EQ(Static::Instance().stageData.stage, 12);
  ASSERT_NE(board(), nullptr);
  EXPECT_EQ(board()->stageData().stage, 12);
  EXPECT_FALSE(GameData::Instance()->isGameFinish);

  // A bare canvas stands in for the map under the name "Stage", so going back to it needs nothing
  // of the real scene.
  eng::SceneManager::Register("Stage", [] { eng::CreateCanvas("Map"); });
  auto* last = ClearWith(900, 2, 5.f);
  EXPECT_FALSE(last->btnNext->object()->activeSelf());
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 900);
  last->PlayNextStage();  // should it be reached anyway: back to the map
  Seconds(1.6);
  EXPECT_EQ(eng::SceneManager::activeSceneName(), "Stage");
}

TEST_F(StagePopups, PlayAgainRestartsTheSameStageAndCloseLeavesTheBoard) {
  auto* p = ClearWith(3, 2, 5.f);
  // Kept only to compare addresses. Playing again replaces the board, so this pointer must not be
  // followed afterwards.
  Board* before = board();
  p->PlayAgain();
  Seconds(0.6);
  EXPECT_NE(board(), nullptr);
  EXPECT_NE(board(), before);
  EXPECT_EQ(board()->stageData().stage, 3);

  auto* q = ClearWith(3, 2, 5.f);
  Board* finished = board();
  q->OnClickClose();
  Seconds(0.6);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  EXPECT_EQ(board(), finished) << "the finished board stays";
  // The popup count is already 0, so q no longer points to an open popup and is dropped before
  // more frames run.
  q = nullptr;
  BackKey();
  Seconds(1.5);
  EXPECT_EQ(eng::SceneManager::activeSceneName(), "Game") << "no popup and a finished board: the key does nothing";
  int closes = 0;
  auto* r = ClearWith(3, 2, 5.f);
  r->onClose = [&] { ++closes; };
  r->Close();
  r->Close();
  // Checked with no frame in between: the action runs inside the first Close, not at the end of an
  // animation, and the second Close finds nothing left to run.
  EXPECT_EQ(closes, 1) << "the pending action runs once";
}

TEST_F(StagePopups, FailPopupSlidesAndIgnoresTheBackKey) {
  Play(3);
  // Read after Play, so the difference at the end counts replays only and not the first start of
  // the stage.
  const int starts = Static::Instance().playCount;
  auto tmpl = eng::Resources::LoadTemplate(FailPopup::kTemplatePath);
  ASSERT_TRUE(tmpl);
  auto* p = dynamic_cast<FailPopup*>(VxPopup::Create(*tmpl, gc->uiPopup));
  ASSERT_NE(p, nullptr);
  p->Show();
  // No frame has run since Show, so this is the start of the slide; within a second the popup has
  // settled at 30.
  EXPECT_FLOAT_EQ(p->rtPopup->transform().anchoredPosition().y, 1000.f);
  Seconds(1.0);
  EXPECT_NEAR(p->rtPopup->transform().anchoredPosition().y, 30.f, 1e-3);
  BackKey();
  Seconds(1.0);
  EXPECT_EQ(VxPopup::GetPopupCount(), 1);
  Board* before = board();
  p->PlayAgain();
  p->PlayAgain();  // a second press while it slides changes nothing
  Seconds(0.5);
  // The new board is there after half a second, and the popup is checked only 0.6 s later, when
  // its slide out has ended.
  EXPECT_NE(board(), before);
  Seconds(0.6);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  EXPECT_EQ(Static::Instance().playCount, starts + 1) << "one replay for two presses";
}

}  // namespace
