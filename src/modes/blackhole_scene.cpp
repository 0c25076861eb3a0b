// The black-hole run: budget, score, stage draws, the collapse and the result popup.
#include "modes/blackhole_scene.h"

#include <glm/glm.hpp>

#include "core/board.h"
#include "core/board_keyboard.h"
#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/pacing.h"
#include "engine/physics2d.h"
#include "engine/prefs/pref_store.h"
#include "engine/random.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/tween/tw.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/text.h"
#include "fx/vx_animation.h"
#include "modes/blackhole_popups.h"
#include "modes/play_hud.h"
#include "modes/stage_helpers.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "services/ads_manager.h"
#include "shell/common_popup.h"
#include "shell/indicator.h"
#include "registry/prefab_pool.h"
#include "shell/sfx_manager.h"
#include "shell/vx_popup.h"

namespace {

// A cell is light: the kick (kg x units/s) sends it up at 80-160 m/s, most of the way off the
// top of the screen before the 50-fold gravity brings it down and off the bottom.
constexpr float kCellMass = 0.01f;
// Chosen so a cell at the edge of a full-width board turns about three times a second and
// one near the middle barely turns.
constexpr float kCellInertia = 4000.f;
// How far below the visible bottom edge a falling cell is switched off.
constexpr float kFallenMargin = 300.f;

void SetCount(eng::Text* text, int32_t value) {
  if (!text) return;
  VxAnimation::Instance()->Stop(text);
  text->text = std::to_string(value);
}

}  // namespace

void BlackholeScene::OnEnable() { Static::Instance().blackScene = RefTo(this); }

void BlackholeScene::OnDisable() {
  if (Static::Instance().blackScene.get() == this) Static::Instance().blackScene.reset();
}

void BlackholeScene::Start() { StartRoutine(BeginRun()); }

eng::Routine BlackholeScene::BeginRun() {
  run_.Reset();
  runStartTop_ = eng::PrefStore::Instance().GetInt(Define::kBLACK_TOP_SCORE, 0);
  ShowTopScore(runStartTop_);
  const bool loaded = LoadStage(0);
  co_await eng::NextFrame();
  RefreshBottomUI();
  GameData::Instance()->moveCount = run_.budget();
  DestroyBoard();
  if (loaded) StartGame();
}

bool BlackholeScene::LoadStage(int32_t score) {
  StageDataResult loaded = DataController::Instance().LoadBlackStage(score);
  if (!loaded) {
    // Stages ship with the game; a broken one is reported and the run waits on the menu.
    eng::Log::Error(loaded.error());
    if (txtStatus) txtStatus->text = eng::Localization::Translate("ErrorStageLoad");
    return false;
  }
  Static::Instance().stageData = std::move(loaded).value();
  Static::Instance().codePlay = {};
  return true;
}

void BlackholeScene::DestroyBoard() {
  if (Board* b = board_.get()) b->Destroy();
  board_ = {};
}

void BlackholeScene::StartGame() {
  ++Static::Instance().playCount;
  if (starSnow) starSnow->StopAndClear();  // the last clear's confetti does not fall on the new board
  clearDelay_.Kill();
  resultDelay_.Kill();
  startSequence_.Kill();
  collapsed_ = false;
  ShowHighlight(false);

  auto* gd = GameData::Instance();
  gd->isGameFinish = false;
  gd->flowCount = 0;
  gd->isRecordingTime = false;
  if (txtStatus) txtStatus->text = "";

  DestroyBoard();
  Board* board = stage_helpers::MakeBoard(gameParent);
  if (!board) {
    if (txtStatus) txtStatus->text = eng::Localization::Translate("ErrorStageLoad");
    return;
  }
  board_ = board->RefTo(board);
  board->onIdleStatusChanged = [this](bool idle) { OnIdleStatusChanged(idle); };
  board->onMoveCountChanged = [this] { OnMoved(); };
  board->onFlowCountChanged = [this] { OnFlowCountChanged(); };
  board->onGameFinished = [this] { OnGameFinished(); };
  board->session().onCleared = [this] { OnStageCleared(); };
  play_hud::BindKeys(board, [this] { UseHint(); }, [this] { RestartGame(); });
  if (auto* keys = board->object()->GetComponent<BoardKeyboard>()) {
    // An ended run leaves its board to fall: no key plays on it, undo included.
    keys->blocked = [this, covered = keys->blocked] { return run_.over() || (covered && covered()); };
  }

  if (blackScoreTxt) blackScoreTxt->text = std::to_string(run_.score());

  const auto pairs = static_cast<int32_t>(board->stageData().lines.size());
  run_.AddStage(pairs);
  gd->moveCount = run_.budget();
  // Counted up from the number the read-out holds, never parsed back from its text.
  if (moveCountText)
    VxAnimation::Instance()->AnimateNumber(moveCountText, shownMoves_, run_.budget(), 1.f,
                                           VxAnimation::NumberStyle::Comma);
  shownMoves_ = run_.budget();

  if (flowCountText) flowCountText->text = "0";
  if (flowCountMaxText) flowCountMaxText->text = std::to_string(pairs);
  SetHintCountText(gd->HintCount());

  startSequence_ = eng::tw::NewSequence()
                       .AppendInterval(1.f)
                       .AppendCallback([this] {
                         GameData::Instance()->isRecordingTime = true;
                         isIdle = true;
                         idleTime = 0.f;
                       })
                       .SetTarget(this);
  board->transform().localEulerAngles = glm::vec3(0.f);
}

void BlackholeScene::Update() {
  auto* gd = GameData::Instance();
  if (gd->isRecordingTime && isIdle && !play_hud::ClockPaused(windowFocused_)) {
    idleTime += eng::Time::deltaTime();
    if (idleTime > kIdleHighlightSeconds)
      ShowHighlight(true);
    else
      eng::Pacing::DueIn(kIdleHighlightSeconds - idleTime);  // the window's loop wakes for it
  }
  if (collapsed_) DropFallenCells();

  if (eng::Input::GetKeyUp(eng::Key::Back)) {
    if (VxPopup::RouteBackKey()) return;
    if (play_hud::RouteBackToBoard(board_.get())) return;
    // A finished run has nothing left to play: the key leaves as it does mid-run.
    if (!gd->isGameFinish || run_.over()) ExitToMap();
  }
}

void BlackholeScene::LateUpdate() {
  // After every update, the keys' and the pointer's included: the undo button shows what they left.
  play_hud::RefreshUndo(btnUndo, run_.over() ? nullptr : board_.get());
  // The board raises a move before it checks the stage for completion, both inside its drag
  // end; by now that check has run, so a move that completed the stage is a clear.
  if (!run_.endPending()) return;
  if (run_.SettleMove(GameData::Instance()->isGameFinish)) {
    eng::Log::Info("Die");
    RecordTopScore();  // the run's end
    Collapse();
    // The player watches the cells fall away before the result covers them.
    resultDelay_ = eng::tw::DelayedCall(kResultDelaySeconds, [this] { StageFailed(); }).SetUpdate(true).SetTarget(this);
  }
}

void BlackholeScene::OnIdleStatusChanged(bool idle) {
  isIdle = idle;
  if (!idle)
    ShowHighlight(false);
  else
    idleTime = 0.f;
}

void BlackholeScene::OnMoved() {
  run_.CountMove();
  GameData::Instance()->moveCount = run_.budget();
  shownMoves_ = run_.budget();
  SetCount(moveCountText, shownMoves_);
}

void BlackholeScene::UndoMove() {
  if (run_.over()) return;  // the board is falling apart: nothing to take back
  if (Board* b = board_.get()) b->Undo();
  play_hud::RefreshUndo(btnUndo, run_.over() ? nullptr : board_.get());
}

void BlackholeScene::OnFlowCountChanged() {
  if (flowCountText) flowCountText->text = std::to_string(GameData::Instance()->flowCount);
}

void BlackholeScene::OnGameFinished() {
  if (starBoom) starBoom->Play();
  if (starSnow) starSnow->Play();
  SFXManager::Instance()->PlayLinkEffect(34);
  clearDelay_ = eng::tw::DelayedCall(1.f, [this] { StageClear(); }).SetUpdate(true).SetTarget(this);
}

void BlackholeScene::OnStageCleared() {
  Board* board = board_.get();
  const int32_t size = board ? board->boardSize() : Static::Instance().stageData.boardSize;
  ShowHighlight(false);  // no hint pulse through the finish
  scoreBeforeClear_ = run_.score();
  run_.Clear(size);
  RecordTopScore();
}

void BlackholeScene::RecordTopScore() {
  auto& store = eng::PrefStore::Instance();
  const int32_t top = store.GetInt(Define::kBLACK_TOP_SCORE, 0);
  if (BlackholeRun::RaisedTop(top, run_.score()) == top) return;
  store.SetInt(Define::kBLACK_TOP_SCORE, run_.score());
  store.Flush();
  ShowTopScore(run_.score());
}

void BlackholeScene::StageClear() {
  if (blackScoreTxt) {
    VxAnimation::Instance()->AnimateNumber(blackScoreTxt, scoreBeforeClear_, run_.score(), 1.f,
                                           VxAnimation::NumberStyle::Comma);
    blackScoreTxt->text = std::to_string(run_.score());
  }
  DestroyBoard();
  if (LoadStage(run_.score())) StartGame();
}

void BlackholeScene::StageFailed() {
  GameData::Instance()->isRecordingTime = false;
  ShowHighlight(false);
  auto* popup = VxPopup::Create<SuccessPopupBlackhole>(PrefabPool::Instance()->PREFAB_POPUP_BLACKHOLE_SUCCESS, uiPopup);
  const int32_t top = eng::PrefStore::Instance().GetInt(Define::kBLACK_TOP_SCORE, 0);
  if (popup) popup->Show(run_.score(), top, run_.clears(), run_.score() > runStartTop_);
}

void BlackholeScene::ShowTopScore(int32_t top) {
  if (topScoreTxt) topScoreTxt->text = VxAnimation::FormatNumber(top, VxAnimation::NumberStyle::Comma);
}

void BlackholeScene::Collapse() {
  Board* board = board_.get();
  if (!board || collapsed_) return;
  collapsed_ = true;
  // The run is over: the board takes no more touches.
  if (auto* trigger = board->object()->GetComponent<eng::EventTrigger>()) trigger->SetEnabled(false);
  for (Cell* cell : board->cells) {
    if (!cell) continue;
    eng::Object* o = cell->object();
    if (o->GetComponent<eng::Rigidbody2D>()) continue;  // a cell never gets a second body
    auto* body = o->AddComponent<eng::Rigidbody2D>();
    body->gravityScale = kCollapseGravityScale;
    body->mass = kCellMass;
    body->inertia = kCellInertia;
    const float r = eng::Random::Range(kCollapseImpulseMin, kCollapseImpulseMax);
    body->AddForceAtPosition({0.f, r}, {0.f, 0.f}, eng::Rigidbody2D::ForceMode::Impulse);
  }
}

void BlackholeScene::DropFallenCells() {
  Board* board = board_.get();
  if (!board) return;
  const float bottom = eng::Screen::VisibleWorldRect().y - kFallenMargin;
  for (Cell* cell : board->cells) {
    eng::Object* o = cell ? cell->object() : nullptr;
    if (o && o->activeSelf() && o->transform().position().y < bottom) o->SetActive(false);
  }
}

void BlackholeScene::RestartGame() {
  clearDelay_.Kill();
  resultDelay_.Kill();
  DestroyBoard();
  run_.Reset();
  runStartTop_ = eng::PrefStore::Instance().GetInt(Define::kBLACK_TOP_SCORE, 0);
  GameData::Instance()->moveCount = run_.budget();
  if (blackScoreTxt) {
    VxAnimation::Instance()->Stop(blackScoreTxt);
    blackScoreTxt->text = "0";
  }
  if (LoadStage(0)) StartGame();
}

void BlackholeScene::ExitToMap() {
  if (run_.score() <= 0 || run_.over()) {
    LeaveToMap();
    return;
  }
  auto* popup = VxPopup::Create<CommonPopup>(CommonPopup::Template(), uiPopup);
  if (!popup) {
    LeaveToMap();
    return;
  }
  using eng::Localization;
  eng::Ref<BlackholeScene> self = RefTo(this);
  // Staying is the main action, so Enter keeps the run; leaving takes a deliberate choice.
  popup->ShowWithActions(Localization::Translate("LeaveRunTitle"),
                         Localization::Translate("LeaveRunContent",
                                                 {VxAnimation::FormatNumber(run_.score(), VxAnimation::NumberStyle::Comma)}),
                         Localization::Translate("KeepPlaying"), 0.f, [ask = popup->RefTo(popup)] {
                           if (CommonPopup* p = ask.get()) p->VxPopup::Close();  // already slid out
                         },
                         {});
  popup->SetExtraButton(Localization::Translate("LeaveRun"), [self, ask = popup->RefTo(popup)] {
    if (CommonPopup* p = ask.get()) p->VxPopup::Close();  // already slid out
    if (BlackholeScene* s = self.get()) s->LeaveToMap();
  });
}

void BlackholeScene::LeaveToMap() { Indicator::Instance()->FadeScene(Define::SCENE_STAGE); }

void BlackholeScene::ShowMenu() {
  // The settings popup lives above the play scenes; the app installs its opener.
  if (VxPopup::openSettings) {
    VxPopup::openSettings(uiPopup, SceneType::GAME);
    return;
  }
  eng::Ref<BlackholeScene> self = RefTo(this);
  play_hud::ShowFallbackMenu(
      uiPopup, eng::Localization::Translate("BlackHoleIntro"),
      [self] {
        if (BlackholeScene* s = self.get()) s->RestartGame();
      },
      [self] {
        if (BlackholeScene* s = self.get()) s->ExitToMap();
      });
}

void BlackholeScene::UseHint() {
  if (run_.over()) return;  // nothing left on the board to hint
  play_hud::UseHint(board_.get(), {btnHint, hintCountText, hintBadge, hintFreeText}, [this] { ShowHintPopup(); });
}

void BlackholeScene::ShowHintPopup() { VxPopup::Create(PrefabPool::Instance()->PREFAB_POPUP_SHOP, uiPopup); }

void BlackholeScene::SetHintCountText(int32_t value) {
  play_hud::SetHintCount({btnHint, hintCountText, hintBadge, hintFreeText}, value);
}

void BlackholeScene::RefreshBottomUI() {
  play_hud::LiftAboveBanner(adsPivot, {uiPanel, gameArea});
  FitBoard();
}

void BlackholeScene::ShowHighlight(bool on) { play_hud::SetHighlight(hintHighlighter, hintLight, on); }
