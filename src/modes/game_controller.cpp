// The stage-mode controller: game start, clock and idle highlight, hints, back key, clear and results.
#include "modes/game_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/double_text.h"
#include "core/board.h"
#include "engine/analytics.h"
#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/pacing.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/tween/tw.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "modes/code_board.h"
#include "modes/play_hud.h"
#include "modes/stage_button_position.h"
#include "modes/stage_helpers.h"
#include "modes/success_popup.h"
#include "modes/theme_backdrop.h"
#include "services/ads_manager.h"
#include "shell/common_popup.h"
#include "shell/indicator.h"
#include "registry/prefab_pool.h"
#include "shell/sfx_manager.h"
#include "shell/vx_popup.h"

void GameController::OnEnable() { Static::Instance().gameScene = RefTo(this); }

void GameController::OnDisable() {
  if (Static::Instance().gameScene.get() == this) Static::Instance().gameScene.reset();
}

void GameController::Start() { StartRoutine(StartAfterAFrame()); }

// The layout is lifted above the banner before StartGame, so the board is built into a parent
// already in its place.
eng::Routine GameController::StartAfterAFrame() {
  co_await eng::NextFrame();
  RefreshBottomUI();
  StartGame();
}

void GameController::RefreshBottomUI() { play_hud::LiftAboveBanner(adsPivot, {uiPanel, gameParent, rtTheme}); }

void GameController::StartGame() {
  auto& st = Static::Instance();
  auto* gd = GameData::Instance();
  ++st.playCount;
  if (starSnow) starSnow->StopAndClear();  // the last clear's confetti does not fall on the new board
  gd->isGameFinish = false;
  gd->flowCount = 0;
  gd->moveCount = 0;
  // A game restarted within the first second, or before the result showed, starts clean.
  clockStart_.Kill();
  successLater_.Kill();
  resultShown_ = false;
  gd->isRecordingTime = false;
  isIdle = false;
  SetHighlight(false);

  if (Board* old = board.get()) old->Destroy();
  board = {};
  Board* made = stage_helpers::MakeBoard(gameParent);
  if (!made) {
    ShowStageError();
    return;
  }
  board = made->RefTo(made);
  made->onIdleStatusChanged = [this](bool idle) { OnIdleStatusChanged(idle); };
  made->onMoveCountChanged = [this] { OnMoved(); };
  made->onFlowCountChanged = [this] { OnFlowCountChanged(); };
  made->onGameFinished = [this] { OnGameFinished(); };
  made->session().onCleared = [this] {
    // The session has counted the clearing move; the game state mirrors it before it is recorded.
    if (Board* b = board.get()) {
      GameData::Instance()->moveCount = b->session().moveCount();
      GameData::Instance()->playtime = b->session().playTime();
    }
    OnStageCleared();
  };
  play_hud::BindKeys(made, [this] { UseHint(); }, [this] { RestartGame(); });

  const int32_t stage = st.stageData.stage;
  const bool codeBoard = code_board::Playing();
  ScrollToStage(stage, !backgroundInited);

  for (eng::Text* t : {stageText, txtCurrentStage}) {
    if (codeBoard)
      code_board::BindTitle(t, "Quicksand-Light");
    else
      stage_helpers::BindStageTitle(t, stage, "Quicksand-Light");
  }
  // The tutorial's one line sits where a code board's note would: under the title, in the language.
  const bool tutorial =
      !codeBoard && (stage == 1 || stage == 2) && DataController::Instance().GetLastClearedStage() < 2;
  if (txtBoardNote)
    txtBoardNote->text = codeBoard  ? code_board::Note(st.codePlay)
                         : tutorial ? eng::Localization::Translate("TutorialHint")
                                    : std::string();
  // A board whose solution the solver could not find has nothing for a hint to show.
  if (btnHint) btnHint->object()->SetActive(!codeBoard || st.codePlay.solved);
  if (moveCountText) moveCountText->text = std::to_string(gd->moveCount);
  if (flowCountText) flowCountText->text = "0";
  if (flowCountMaxText) flowCountMaxText->text = std::to_string(st.stageData.lines.size());
  if (playTimeText) playTimeText->text = FormatClock(0.f);
  SetHintCountText(gd->HintCount());

  if (stagePopup) {
    stagePopup->SetActive(false);
    stagePopup->SetActive(true);
  }
  clockStart_ = eng::tw::DelayedCall(kClockDelaySeconds, [this] {
    auto* data = GameData::Instance();
    data->playtime = 0.f;
    data->isRecordingTime = true;
    isIdle = true;
    idleTime = 0.f;
  });
  clockStart_.SetTarget(this);
  // The tutorial teaches until the player has shown they have it: stage 2 cleared once.
  if (tutorial) made->ShowTutorial();
}

void GameController::RestartGame() {
  if (Board* b = board.get()) b->Destroy();
  board = {};
  StartGame();
}

void GameController::ExitToMap() { Indicator::Instance()->FadeScene(code_board::ReturnScene()); }

void GameController::SetHighlight(bool on) { play_hud::SetHighlight(hintHighlighter, hintLight, on); }

void GameController::Tick(float dt) {
  auto* gd = GameData::Instance();
  if (!gd->isRecordingTime || play_hud::ClockPaused(windowFocused_)) return;
  // The session keeps the attempt's time; the game state shows it.
  if (Board* b = board.get()) {
    b->session().AddPlayTime(dt);
    gd->playtime = b->session().playTime();
  }
  if (playTimeText) playTimeText->text = FormatClock(gd->playtime);
  if (!isIdle) return;
  idleTime += dt;
  if (idleTime > kIdleHighlightSeconds)
    SetHighlight(true);
  else
    eng::Pacing::DueIn(kIdleHighlightSeconds - idleTime);  // the window's loop wakes for it
}

void GameController::LateUpdate() { play_hud::RefreshUndo(btnUndo, board.get()); }

void GameController::Update() {
  Tick(eng::Time::deltaTime());
  if (!eng::Input::GetKeyUp(eng::Key::Back)) return;
  if (VxPopup::RouteBackKey()) return;
  if (play_hud::RouteBackToBoard(board.get())) return;
  // A finished board waits for its result popup; once that was shown and closed, Back leaves as it
  // does mid-game, rather than leaving the player on an empty board.
  if (!GameData::Instance()->isGameFinish || resultShown_) ExitToMap();
}

std::string GameController::FormatClock(float seconds) {
  std::string text = base::FixedDouble(seconds, 2);
  return text.empty() ? std::string("0.00") : text;
}

// Activity hides the highlight at once and stops the idle count; a return to idle starts the wait
// again from zero rather than from where it stopped.
void GameController::OnIdleStatusChanged(bool idle) {
  isIdle = idle;
  if (!idle)
    SetHighlight(false);
  else
    idleTime = 0.f;
}

void GameController::OnMoved() {
  auto* gd = GameData::Instance();
  if (Board* b = board.get()) gd->moveCount = b->session().moveCount();
  if (moveCountText) moveCountText->text = std::to_string(gd->moveCount);
}

void GameController::UndoMove() {
  if (Board* b = board.get()) b->Undo();
  play_hud::RefreshUndo(btnUndo, board.get());
}

// Only displays the count, so the new value has to be in GameData before this notification
// arrives.
void GameController::OnFlowCountChanged() {
  if (flowCountText) flowCountText->text = std::to_string(GameData::Instance()->flowCount);
}

void GameController::OnStageCleared() {
  auto* gd = GameData::Instance();
  SetHighlight(false);  // a cleared board needs no hint: the button stops pulsing through the finish
  const auto& stage = Static::Instance().stageData;
  // Read before this clear is recorded: the property is the level reached before it.
  eng::Analytics::SetUserProperty("Level", std::to_string(DataController::Instance().GetLastClearedStage()));
  const auto pairs = static_cast<int32_t>(stage.lines.size());
  // A code board keeps its own record; the pack's progress is not touched.
  lastClear = code_board::Playing() ? code_board::RecordClear(gd->moveCount, pairs, gd->playtime)
                                    : stage_result::RecordClear(stage.stage, gd->moveCount, pairs, gd->playtime);
}

void GameController::OnGameFinished() {
  if (starBoom) starBoom->Play();
  if (starSnow) starSnow->Play();
  SFXManager::Instance()->PlayLinkEffect(34);
  successLater_ = eng::tw::DelayedCall(kSuccessDelaySeconds, [this] { ShowSuccessPopup(); }).SetUpdate(true);
  successLater_.SetTarget(this);
}

void GameController::ShowSuccessPopup() {
  resultShown_ = true;
  if (auto* popup = VxPopup::Create<SuccessPopup>(PrefabPool::Instance()->PREFAB_POPUP_GAME_SUCCESS, uiPopup))
    popup->Show(lastClear);
  // A board a player brought or made is not interrupted by an ad.
  if (!code_board::Playing())
    AdsManager::Instance()->ShowInterstitialAds(AdsManager::Placement::Game, nullptr, "Stage Clear");
}

void GameController::ShowHintPopup() { VxPopup::Create(PrefabPool::Instance()->PREFAB_POPUP_SHOP, uiPopup); }

void GameController::UseHint() {
  play_hud::UseHint(board.get(), {btnHint, hintCountText, hintBadge, hintFreeText}, [this] { ShowHintPopup(); });
}

void GameController::SetHintCountText(int32_t value) {
  play_hud::SetHintCount({btnHint, hintCountText, hintBadge, hintFreeText}, value);
}

// The settings popup is reached through a function pointer or callback that may be unset, and this
// is tested on each press.
void GameController::ShowMenu() {
  if (VxPopup::openSettings) {
    VxPopup::openSettings(uiPopup, SceneType::GAME);
    return;
  }
  // Without the settings popup the menu offers the two actions of play: restart and the map.
  eng::Ref<GameController> self = RefTo(this);
  play_hud::ShowFallbackMenu(
      uiPopup, stage_helpers::StageTitle(Static::Instance().stageData.stage),
      [self] {
        // The menu may still be there after the controller has gone, so each action checks the
        // reference first.
        if (GameController* gc = self.get()) gc->RestartGame();
      },
      [self] {
        if (GameController* gc = self.get()) gc->ExitToMap();
      });
}

// Finds the normalized scroll position that puts a stage's button in the middle of a view `w`
// wide, which must be narrower than the strip. Slot x counts from the page's centre, hence the
// added half page. With pages of 1000, a strip of 5000, a view of 600 and a slot at x 0 on the
// first page: (0 + 0 + 500 - 300) / 4400, about 0.045.
float GameController::ScrollPositionOf(int32_t stage, float w, const StageButtonPosition* slots) {
  const int32_t i = std::clamp(stage - 1, 0, static_cast<int32_t>(Define::STAGE_MAX));
  const auto layout = slots ? slots->newPos : StageButtonPosition::DefaultLayout();
  const glm::vec2 p = layout[i % StageStrip::kButtonsPerPage];
  const float page = static_cast<float>(i / StageStrip::kButtonsPerPage);
  const float pos = (page * StageStrip::kPageWidth + p.x + StageStrip::kPageWidth * 0.5f - w / 2.f) /
                    (StageStrip::kWidth - w);
  // Buttons near either end cannot be centred without showing past the strip, so the position
  // stops at the edge.
  return std::clamp(pos, 0.f, 1.f);
}

void GameController::ScrollToStage(int32_t stage, bool immediate) {
  if (themeScroll) {
    const float w = themeScroll->transform().rect().width;
    const float pos = ScrollPositionOf(stage, w, themeSlots);
    if (immediate)
      themeScroll->SetHorizontalNormalizedPosition(pos);
    else
      eng::tw::ScrollTo(themeScroll, {pos, themeScroll->verticalNormalizedPosition()}, 0.8f).SetEase(eng::Ease::OutQuad);
  }
  // Read now, before an animated scroll has moved the strip.
  int32_t index = 0;
  // The strip's x turns negative as it scrolls, so the sign is dropped; the cast cuts towards
  // zero, so -2.6 picture widths gives picture 2.
  if (themeContainer)
    index = std::abs(static_cast<int32_t>(themeContainer->transform().localPosition().x / ThemeContainer::kPictureWidth));
  StartRoutine(SetBackgroundColor(index));
  backgroundInited = true;
}

eng::Routine GameController::SetBackgroundColor(int32_t index) {
  // Clamped before the comparison, so a strip past its last picture counts as the last one and
  // does not set the same colours again.
  index = std::clamp(index, 0, ThemeContainer::kThemes - 1);
  if (index != bgColorIndex) {
    bgColorIndex = index;
    if (themeContainer) themeContainer->SetIndex(bgColorIndex);
    if (gradientBackground) gradientBackground->SetColor(bgColorIndex);
  }
  // Nothing follows this wait; a co_await is what makes the function a coroutine, as its Routine
  // return type requires.
  co_await eng::NextFrame();
}

void GameController::ShowStageError() {
  // A stage that cannot be built: say so and offer the way back; the scene stays usable.
  auto* popup = VxPopup::Create<CommonPopup>(CommonPopup::Template(), uiPopup);
  // Without the popup there is no message, but the back key still works as the way out.
  if (!popup) return;
  eng::Ref<GameController> self = RefTo(this);
  popup->ShowWithActions(eng::Localization::Translate("ErrorTitle"), eng::Localization::Translate("ErrorStageLoad"),
                         eng::Localization::Translate("ExitToMap"), 0.f,
                         [self] {
                           if (GameController* gc = self.get()) gc->ExitToMap();
                         },
                         {});
}
