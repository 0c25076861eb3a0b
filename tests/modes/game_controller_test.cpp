// The stage-mode scene: game start, clock, idle highlight, hints, back key, clear and the theme backdrop.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "state/define.h"
#include "modes/stage_button_position.h"
#include "modes/start_popup.h"
#include "modes/success_popup.h"
#include "modes/theme_backdrop.h"
#include "services/analytics_recorder.h"
#include "shell/common_popup.h"
#include "registry/prefab_pool.h"
#include "stage_fixture.h"

namespace {

using GameScene = StageScene;

TEST_F(GameScene, TheClockWaitsOneSecondAndStopsWhenTheBoardIsComplete) {
  Play(3);
  ASSERT_NE(board(), nullptr);
  EXPECT_FALSE(gc->starSnow->isAlive() || gc->starBoom->isAlive()) << "the clear effects wait for the clear";
  auto* gd = GameData::Instance();
  Seconds(0.9);
  EXPECT_FALSE(gd->isRecordingTime) << "not in the first second";
  EXPECT_EQ(gc->playTimeText->text, "0.00");
  Seconds(0.2);
  ASSERT_TRUE(gd->isRecordingTime);
  Seconds(1.0);
  // 0.9 + 0.2 + 1.0 s have passed since the start and the first second does not count, which
  // leaves 1.1 s.
  EXPECT_NEAR(gd->playtime, 1.1f, 0.05f);
  EXPECT_EQ(gc->playTimeText->text, GameController::FormatClock(gd->playtime));
  Solve();
  Seconds(2.0);
  EXPECT_TRUE(gc->starSnow->isPlaying());
  EXPECT_FALSE(gd->isRecordingTime);
  const float atClear = gd->playtime;
  Seconds(0.5);
  EXPECT_EQ(gd->playtime, atClear) << "the clock stands still after completion";
}

TEST_F(GameScene, TheClockShowsTwoDecimals) {
  // The value is rounded, not cut off: 65.437 gives 65.44. 1.005f still gives 1.00, because the
  // nearest float lies just below 1.005.
  const std::pair<float, const char*> cases[] = {{0.f, "0.00"}, {1.005f, "1.00"}, {12.5f, "12.50"}, {65.437f, "65.44"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(GameController::FormatClock(seconds), text) << seconds;
}

TEST_F(GameScene, TheHintLightsOnlyAfterStrictlyMoreThanFiveIdleSeconds) {
  Play(3);
  Seconds(1.1);  // the clock and the idle timer run
  ASSERT_TRUE(gc->isIdle);
  // The timer is zeroed and Tick called by hand, so the total is exactly 5.0. Whole frames could
  // not hit the boundary between "at" and "past" five seconds.
  gc->idleTime = 0.f;
  gc->Tick(5.0f);
  EXPECT_FALSE(gc->hintHighlighter->activeSelf()) << "exactly 5.0 s";
  gc->Tick(0.001f);
  EXPECT_TRUE(gc->hintHighlighter->activeSelf()) << "just past 5.0 s";
  EXPECT_TRUE(gc->hintLight->activeSelf());
  gc->OnIdleStatusChanged(false);  // a touch
  EXPECT_FALSE(gc->hintHighlighter->activeSelf());
  gc->Tick(10.f);
  EXPECT_FALSE(gc->hintHighlighter->activeSelf()) << "no idle time while the player touches";
}

TEST_F(GameScene, TutorialOnStagesOneAndTwoOnly) {
  // Stage 2 must not have been recorded as cleared here, since that record turns the tutorial off
  // on these stages too.
  for (auto [stage, tutorial] : {std::pair{1, true}, {2, true}, {3, false}}) {
    Play(stage);
    EXPECT_EQ(board()->isTutorial, tutorial) << stage;
  }
}

TEST_F(GameScene, MovesAndLinksFollowTheBoard) {
  Play(3);
  EXPECT_EQ(gc->flowCountMaxText->text, "4");
  // One stroke over five cells links one of the four pairs and costs one move: moves are counted
  // by gesture, not by cell.
  Drag("press 0\ndrag 1\ndrag 2\ndrag 3\ndrag 4\nend\nrelease\n");
  EXPECT_EQ(gc->flowCountText->text, "1");
  EXPECT_EQ(GameData::Instance()->moveCount, 1);
  EXPECT_EQ(gc->moveCountText->text, "1");
  EXPECT_EQ(gc->stageText->text, "Stage 3");
}

TEST_F(GameScene, AHintSpendsOneAndTheButtonPunchesEvenWhenNoPairIsLeft) {
  Play(3);
  auto* gd = GameData::Instance();
  gd->SetHintCount(2);
  Seconds(1.1);
  gc->UseHint();
  EXPECT_EQ(gd->HintCount(), 1);
  EXPECT_EQ(gc->hintCountText->text, "1");
  Seconds(1.0);
  Solve();  // every pair on its solution: nothing left to hint
  // Ends any tween still on the button, so the IsTweening check below can only see the punch of
  // the second UseHint.
  eng::Tweens::Kill(gc->btnHint->object(), true);
  gc->UseHint();
  EXPECT_EQ(gd->HintCount(), 1) << "no hint shown, none spent";
  EXPECT_TRUE(eng::Tweens::IsTweening(gc->btnHint->object())) << "the button still punches";
  // At zero the number gives way to the free label; the two are not shown together.
  gd->SetHintCount(0);
  gc->SetHintCountText(0);
  EXPECT_FALSE(gc->hintCountText->object()->activeSelf());
  EXPECT_TRUE(gc->hintFreeText->object()->activeSelf());
}

TEST_F(GameScene, ClearingOpensTheResultAfterOneSecondAndLevelIsThePreviousBest) {
  auto recorder = AnalyticsRecorder::Install();
  // The record stands at 7 before stage 8 is cleared. The report must carry 7 although the stored
  // value is 8 by the end, so this test fails if the property is read after the record is raised.
  DataController::Instance().SetLastClearedStage(7);
  Play(8);
  Seconds(1.1);
  Solve();
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  // The result is due about 2.95 s after the last move: 1.95 s of timeline and one second of
  // waiting. 2.85 s is just short of that, and the 0.2 s below passes it.
  Seconds(1.95 + 0.9);  // the board's finish timeline, then most of the second
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  Seconds(0.2);
  auto* popup = Top<SuccessPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->stage(), 8);
  std::string level;
  // Later reports overwrite earlier ones, so the last "Level" sent is the one compared.
  for (const auto& r : recorder->reports())
    if (r.kind == RecordedReport::Kind::UserProperty && r.name == "Level") level = r.value;
  EXPECT_EQ(level, "7") << "the level reached before this clear";
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 8);
  // The sink is global, so it is taken out again before other tests run.
  eng::Analytics::SetSink(nullptr);
}

// What the back key does with each thing on top.
TEST_F(GameScene, TheBackKeyGoesToTheTopPopupOrLeavesAnUnfinishedStage) {
  // A bare scene under the name the controller fades to; the cases recognise leaving by the active
  // scene's name alone.
  eng::SceneManager::Register("Stage", [] { eng::CreateCanvas("Map"); });
  struct Case {
    const char* what;
    std::function<void(StageScene&)> open;
    bool leaves;    // the scene fades to the map
    int popupsAfter;
  };
  // The second and third rows both have isGameFinish set and no popup open, yet expect opposite
  // results. The back key therefore cannot go by that flag alone: it also matters whether the
  // result has been shown.
  const Case cases[] = {
      {"nothing, stage unfinished", [](StageScene&) {}, true, 0},
      {"nothing, stage complete, result to come", [](StageScene& t) { GameData::Instance()->isGameFinish = true; (void)t; }, false, 0},
      {"nothing, the result shown and closed",
       [](StageScene& t) {
         GameData::Instance()->isGameFinish = true;
         t.gc->ShowSuccessPopup();
         eng::World::Get().Step(1.0 / 60);
         eng::World::Get().Step(1.0 / 60);
         VxPopup::listPopup.back()->Close();
       },
       true, 0},
      {"success popup",
       [](StageScene& t) {
         VxPopup::Create<SuccessPopup>(PrefabPool::Instance()->PREFAB_POPUP_GAME_SUCCESS, t.gc->uiPopup)->Show({.stage = 3});
       },
       true, 0},
      {"fail popup",
       [](StageScene& t) {
         auto tmpl = eng::Resources::LoadTemplate("Prefabs/Popup/GameFail");
         VxPopup::Create(*tmpl, t.gc->uiPopup);
       },
       false, 1},
      {"start popup: closes only",
       [](StageScene& t) {
         VxPopup::Create<StartPopup>(PrefabPool::Instance()->PREFAB_POPUP_GAME_START, t.gc->uiPopup)->SetStage(3);
       },
       false, 0},
      {"message popup",
       [](StageScene& t) { VxPopup::Create<CommonPopup>(CommonPopup::Template(), t.gc->uiPopup)->Show({}, {}); },
       false, 0},
  };
  for (const Case& c : cases) {
    Play(3);
    c.open(*this);
    Steps(30);
    BackKey();
    Seconds(2.0);
    EXPECT_EQ(eng::SceneManager::activeSceneName() == "Stage", c.leaves) << c.what;
    // Popups are counted only when the scene stays; after leaving, the scene name is the whole
    // result.
    if (!c.leaves) {
      EXPECT_EQ(VxPopup::GetPopupCount(), c.popupsAfter) << c.what;
    }
    // The list is static and outlives a case. The fail popup stays open by design, and would
    // otherwise be on top when the next case presses the back key.
    VxPopup::listPopup.clear();
  }
}

TEST_F(GameScene, ThemeContainerKeepsAtMostThreePictures) {
  Play(3);
  struct Case {
    int index;
    // SetIndex counts from 0 and theme numbers from 1: index 7 is theme 8, kept with its
    // neighbours 7 and 9. At either end of the strip one neighbour is missing, so two remain. The
    // final return to index 0 shows that far pictures are dropped again.
    std::vector<int> kept;  // theme numbers
  } cases[] = {{0, {1, 2}}, {19, {19, 20}}, {7, {7, 8, 9}}, {0, {1, 2}}};
  for (const Case& c : cases) {
    gc->themeContainer->SetIndex(c.index);
    std::vector<int> alive;
    for (int n = 1; n <= 20; ++n)
      if (gc->themeContainer->object()->FindChild("Theme " + std::to_string(n))) alive.push_back(n);
    EXPECT_EQ(alive, c.kept) << "SetIndex(" << c.index << ")";
    // Pictures keep their place on the strip whichever others are alive: theme 9 sits at 1536 * 8
    // = 12288.
    for (int n : c.kept)
      EXPECT_FLOAT_EQ(gc->themeContainer->object()->FindChild("Theme " + std::to_string(n))->transform().localPosition().x,
                      1536.f * (n - 1));
  }
}

TEST_F(GameScene, TheFirstGamePlacesTheThemeAtOnceAndLaterOnesReadTheIndexBeforeScrolling) {
  Play(450);
  const float x = gc->themeContainer->transform().localPosition().x;
  // The offset counts in whole pictures: the cast drops the fraction and abs the sign, so an
  // offset of -7.4 widths gives index 7.
  const int index = std::abs(static_cast<int>(x / ThemeContainer::kPictureWidth));
  EXPECT_GT(index, 5) << "stage 450 is far along the strip";
  EXPECT_EQ(gc->bgColorIndex, index);
  EXPECT_TRUE(gc->themeContainer->object()->FindChild(ThemeContainer::ChildName(index)));
  EXPECT_TRUE(gc->backgroundInited);
  // The strip has not moved yet when the index is read, so the colour index still belongs to stage
  // 450 although stage 1 was asked for.
  gc->ScrollToStage(1, false);  // animated: the index is read where the strip still stands
  EXPECT_EQ(gc->bgColorIndex, index);
  Seconds(1.0);
  EXPECT_NEAR(gc->themeScroll->horizontalNormalizedPosition(),
              GameController::ScrollPositionOf(1, gc->themeScroll->transform().rect().width, gc->themeSlots), 1e-4)
      << "the scroll went back to the start";
}

TEST_F(GameScene, ScrollPositionFollowsTheStagePageAndSlot) {
  const auto slots = StageButtonPosition::DefaultLayout();
  const float w = 1080.f;
  struct Case {
    int stage;
    // A page is 1750 wide and holds 30 stages; 875 is half a page, 540 half the view, and 52500 -
    // w the distance the strip can scroll. Stage 450 has zero-based number 449, so page 14, slot
    // 29. Stage 0 counts as stage 1, and a stage beyond the strip is held within 0 to 1.
    float expected;
  } cases[] = {
      {1, std::clamp((slots[0].x + 875.f - 540.f) / (52500.f - w), 0.f, 1.f)},
      {31, (1750.f + slots[0].x + 875.f - 540.f) / (52500.f - w)},
      {450, (14 * 1750.f + slots[449 % 30].x + 875.f - 540.f) / (52500.f - w)},
      {0, std::clamp((slots[0].x + 875.f - 540.f) / (52500.f - w), 0.f, 1.f)},
      {5000, std::clamp((30 * 1750.f + slots[0].x + 875.f - 540.f) / (52500.f - w), 0.f, 1.f)},
  };
  // With no slots given, the function has to fall back on the default layout, from which the
  // expected values are built.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GameController::ScrollPositionOf(c.stage, w, nullptr), c.expected) << c.stage;
}

TEST_F(GameScene, TheBackdropTakesThePaletteOfTheTheme) {
  struct Case {
    int index;
    Color32 c0, c3;
  } cases[] = {{0, {0, 0, 0, 255}, {30, 191, 215, 255}},    {21, {0, 0, 0, 255}, {30, 191, 215, 255}},
               {-1, {0, 0, 0, 255}, {30, 191, 215, 255}},   {5, {7, 12, 30, 255}, {250, 220, 193, 255}},
               {19, {0, 3, 10, 255}, {255, 79, 0, 255}},     {20, {0, 3, 10, 255}, {255, 79, 0, 255}}};
  for (const Case& c : cases) {
    auto stops = GradientBackground::Palette(c.index);
    EXPECT_EQ(stops[0], c.c0) << c.index;
    EXPECT_EQ(stops[3], c.c3) << c.index;
  }
  Play(3);
  gc->gradientBackground->SetColor(6);
  Seconds(1.1);
  EXPECT_EQ(gc->gradientBackground->GetBottomColor(0), (Color32{242, 114, 15, 255})) << "C2 of theme 6";
}

}  // namespace

namespace {

// Keyboard play in the scene: keys come through eng::Input as from the window.
TEST_F(GameScene, KeysDrawHintRestartAndEscapePutsDownBeforeItLeaves) {
  eng::SceneManager::Register("Stage", [] { eng::CreateCanvas("Map"); });
  Play(3);
  Seconds(1.1);
  // Down and up are queued together and one frame follows, so each call is one complete key press.
  auto key = [this](eng::Key k) {
    eng::Input::PushKeyDown(k);
    eng::Input::PushKeyUp(k);
    Steps(1);
  };
  Board* first = board();
  const auto& line = first->stageData().lines.front();
  // The test draws with the Right key, so it only works while the line's second cell is the
  // right-hand neighbour of its first.
  ASSERT_EQ(line[1], line[0] + 1) << "stage 3's first line starts to the right";
  key(eng::Key::Space);  // shows the cursor on that line's first end point
  // The first Space only brings up the cursor; this one takes hold of the path, and Right then
  // extends it. activePair counts from 1, and 0 means no path is held.
  key(eng::Key::Space);
  key(eng::Key::Right);
  EXPECT_EQ(first->activePair, 1);
  BackKey();
  // Long enough for a fade to the map to finish, so finding the old scene still active shows that
  // no fade was started.
  Seconds(2.0);
  EXPECT_NE(eng::SceneManager::activeSceneName(), "Stage") << "Escape put the path down instead";
  EXPECT_EQ(first->activePair, 0);
  // Putting the path down commits it like a lifted finger, so the short stroke counts as a move.
  EXPECT_EQ(GameData::Instance()->moveCount, 1);

  auto* gd = GameData::Instance();
  gd->SetHintCount(2);
  key(eng::Key::H);
  EXPECT_EQ(gd->HintCount(), 1);

  key(eng::Key::R);
  Steps(2);
  ASSERT_NE(board(), nullptr);
  // After the restart the old pointer is only compared, never followed, since the board it named
  // has been replaced.
  EXPECT_NE(board(), first) << "a new board";
  EXPECT_EQ(gd->moveCount, 0);

  // Without the popup these two Spaces would show the cursor and pick up a path, as they did at
  // the start of the test.
  VxPopup::Create<CommonPopup>(CommonPopup::Template(), gc->uiPopup)->Show({}, {});
  key(eng::Key::Space);
  key(eng::Key::Space);
  EXPECT_EQ(board()->activePair, 0) << "a popup keeps the keys";
  VxPopup::listPopup.clear();
}

}  // namespace

namespace {

// Time the player cannot play is not play time: the clock and the idle highlight wait while a popup
// covers the board and while the window has no focus.
TEST_F(GameScene, TheClockWaitsUnderAPopupAndWithoutTheFocus) {
  Play(3);
  Seconds(1.5);
  const float before = GameData::Instance()->playtime;
  // 1.5 s less the uncounted first second leaves about 0.5 s. The clock must already be running,
  // or standing still later would prove nothing.
  ASSERT_GT(before, 0.4f);
  auto* menu = VxPopup::Create<CommonPopup>(CommonPopup::Template(), gc->uiPopup);
  menu->Show({}, {});
  Seconds(5);
  EXPECT_FLOAT_EQ(GameData::Instance()->playtime, before) << "the menu is open";
  EXPECT_FALSE(gc->hintHighlighter->activeSelf()) << "no idle highlight under a popup";
  menu->Close();
  // Gives the close a frame to take effect before the focus goes. The clock may run during it,
  // which is why the next check allows 0.02 s where the one under the popup allows none.
  Steps(1);
  eng::World::Get().NotifyFocus(false);
  Seconds(5);
  EXPECT_NEAR(GameData::Instance()->playtime, before, 0.02f) << "the window is in the background";
  eng::World::Get().NotifyFocus(true);
  Seconds(1);
  // Neither wait is made up for afterwards: only the second since the focus came back is added.
  EXPECT_NEAR(GameData::Instance()->playtime, before + 1.f, 0.05f);
}

}  // namespace

namespace {

// The win is the win's: the hint stops pulsing at the clearing move, and the confetti of a clear does
// not fall on the next board.
TEST_F(GameScene, TheHintStopsPulsingAtTheClearAndTheConfettiStaysWithIt) {
  Play(3);
  Seconds(1.1);
  Drag("press 0; drag 1; end; release");  // a first gesture starts the idle count
  Seconds(6);
  ASSERT_TRUE(gc->hintHighlighter->activeSelf()) << "idle for over 5 s";
  Solve();
  // Checked straight after the solve, before the finish timeline has run, so the highlight has to
  // go with the move and not with the result.
  EXPECT_FALSE(gc->hintHighlighter->activeSelf());
  Seconds(3.2);
  // The confetti must still be alive here, or its absence after the restart would say nothing
  // about RestartGame.
  ASSERT_TRUE(gc->starSnow->isAlive());
  gc->RestartGame();
  Steps(1);
  EXPECT_FALSE(gc->starSnow->isAlive());
}

}  // namespace

namespace {

// The tutorial teaches until stage 2 has been cleared once; replays after that go without it.
TEST_F(GameScene, TheTutorialRunsUntilStageTwoIsFirstCleared) {
  Play(1);
  EXPECT_TRUE(board()->isTutorial);
  EXPECT_FALSE(gc->txtBoardNote->text.empty()) << "its one line under the title";
  // The same stage is started twice with only this record changed in between, so the difference
  // comes from the stored progress and not from the stage number.
  DataController::Instance().SetLastClearedStage(2);
  Play(1);
  EXPECT_FALSE(board()->isTutorial);
  EXPECT_TRUE(gc->txtBoardNote->text.empty());
}

}  // namespace
