// The stage-mode controller: game start, clock and idle highlight, hints, back key, clear and results.
#include "modes/game_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/board.h"
#include "engine/analytics.h"
#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/tween/tw.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "modes/state/data_controller.h"
#include "modes/state/define.h"
#include "modes/state/game_data.h"
#include "modes/state/game_static.h"
#include "modes/stage_button_position.h"
#include "modes/stage_helpers.h"
#include "modes/success_popup.h"
#include "modes/theme_backdrop.h"
#include "services/ads_manager.h"
#include "shell/common_popup.h"
#include "shell/indicator.h"
#include "shell/registry/prefab_pool.h"
#include "shell/sfx_manager.h"
#include "shell/vx_popup.h"

void GameController::OnEnable() { Static::Instance().gameScene = this; }

void GameController::OnDisable() {
  if (Static::Instance().gameScene == this) Static::Instance().gameScene = nullptr;
}

void GameController::Start() { StartRoutine(StartAfterAFrame()); }

eng::Routine GameController::StartAfterAFrame() {
  co_await eng::NextFrame();
  RefreshBottomUI();
  StartGame();
}

void GameController::RefreshBottomUI() {
  if (!adsPivot) return;
  const float banner = AdsManager::Instance()->GetBannerHeight();
  // Screen pixels run down from the top: the banner's upper edge is `banner` above the bottom.
  const glm::vec2 local =
      eng::ScreenToLocalPoint(adsPivot->transform(), {0.f, static_cast<float>(eng::Screen::height()) - banner});
  const float y = std::max(0.f, local.y);  // a banner inside a letterbox bar lifts nothing
  for (eng::Object* o : {uiPanel, gameParent, rtTheme}) {
    if (!o) continue;
    o->transform().SetOffsetMin({0.f, y});
    o->transform().SetOffsetMax({0.f, 0.f});
  }
}

void GameController::StartGame() {
  auto& st = Static::Instance();
  auto* gd = GameData::Instance();
  ++st.playCount;
  if (starSnow) starSnow->Stop();
  gd->isGameFinish = false;
  gd->flowCount = 0;
  gd->moveCount = 0;
  // A game restarted within the first second, or before the result showed, starts clean.
  clockStart_.Kill();
  successLater_.Kill();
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

  const int32_t stage = st.stageData.stage;
  ScrollToStage(stage, !backgroundInited);

  for (eng::Text* t : {stageText, txtCurrentStage}) stage_helpers::BindStageTitle(t, stage, "Quicksand-Light");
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
  if (stage == 1 || stage == 2) made->ShowTutorial();
}

void GameController::RestartGame() {
  if (Board* b = board.get()) b->Destroy();
  board = {};
  StartGame();
}

void GameController::ExitToMap() { Indicator::Instance()->FadeScene(Define::SCENE_STAGE); }

void GameController::SetHighlight(bool on) {
  if (hintHighlighter) hintHighlighter->SetActive(on);
  if (hintLight) hintLight->SetActive(on);
}

void GameController::Tick(float dt) {
  auto* gd = GameData::Instance();
  if (!gd->isRecordingTime) return;
  gd->playtime += dt;
  if (playTimeText) playTimeText->text = FormatClock(gd->playtime);
  if (!isIdle) return;
  idleTime += dt;
  if (idleTime > kIdleHighlightSeconds) SetHighlight(true);
}

void GameController::Update() {
  Tick(eng::Time::deltaTime());
  if (!eng::Input::GetKeyUp(eng::Key::Back)) return;
  if (VxPopup::RouteBackKey()) return;
  // A finished board waits for its result popup: the key does nothing then.
  if (!GameData::Instance()->isGameFinish) ExitToMap();
}

std::string GameController::FormatClock(float seconds) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(buf, end) : std::string("0.00");
}

void GameController::OnIdleStatusChanged(bool idle) {
  isIdle = idle;
  if (!idle)
    SetHighlight(false);
  else
    idleTime = 0.f;
}

void GameController::OnMoved() {
  auto* gd = GameData::Instance();
  ++gd->moveCount;
  if (moveCountText) moveCountText->text = std::to_string(gd->moveCount);
}

void GameController::OnFlowCountChanged() {
  if (flowCountText) flowCountText->text = std::to_string(GameData::Instance()->flowCount);
}

void GameController::OnGameFinished() {
  if (starBoom) starBoom->Play();
  if (starSnow) starSnow->Play();
  SFXManager::Instance()->PlayLinkEffect(34);
  // Read before the success popup records this clear: the property is the level reached before it.
  eng::Analytics::SetUserProperty("Level", std::to_string(DataController::Instance().GetLastClearedStage()));
  successLater_ = eng::tw::DelayedCall(kSuccessDelaySeconds, [this] { ShowSuccessPopup(); }).SetUpdate(true);
  successLater_.SetTarget(this);
}

void GameController::ShowSuccessPopup() {
  if (auto* popup = VxPopup::Create<SuccessPopup>(PrefabPool::Instance()->PREFAB_POPUP_GAME_SUCCESS, uiPopup))
    popup->Show(Static::Instance().stageData.stage);
  AdsManager::Instance()->ShowInterstitialAds(AdsManager::Placement::Game, nullptr, "Stage Clear");
}

void GameController::ShowHintPopup() { VxPopup::Create(PrefabPool::Instance()->PREFAB_POPUP_SHOP, uiPopup); }

void GameController::UseHint() {
  auto* gd = GameData::Instance();
  if (gd->HintCount() <= 0) {
    ShowHintPopup();
    return;
  }
  Board* b = board.get();
  if (b && btnHint && b->UseHint(btnHint->transform().position())) {
    gd->SetHintCount(gd->HintCount() - 1);
    SetHintCountText(gd->HintCount());
  }
  if (!btnHint) return;
  eng::Object* button = btnHint->object();
  eng::Tweens::Kill(button);
  button->transform().localScale = {1.f, 1.f, 1.f};
  eng::tw::PunchScale(button, 0.2f, 0.5f, 5, 1.f);
}

void GameController::SetHintCountText(int32_t value) {
  if (hintCountText) {
    hintCountText->text = std::to_string(value);
    hintCountText->object()->SetActive(value > 0);
  }
  if (hintBadge) hintBadge->SetActive(value > 0);
  if (hintFreeText) hintFreeText->object()->SetActive(value <= 0);
}

void GameController::ShowMenu() {
  if (VxPopup::openSettings) {
    VxPopup::openSettings(uiPopup, SceneType::GAME);
    return;
  }
  // Without the settings popup the menu offers the two actions of play: restart and the map.
  auto* popup = VxPopup::Create<CommonPopup>(CommonPopup::Template(), uiPopup);
  if (!popup) return;
  using eng::Localization;
  eng::Ref<GameController> self = RefTo(this);
  popup->ShowWithActions(Localization::Translate("Menu"), stage_helpers::StageTitle(Static::Instance().stageData.stage),
                         Localization::Translate("Restart"), 0.f,
                         [self, p = popup->RefTo(popup)] {
                           if (VxPopup* menu = p.get()) menu->Close();
                           if (GameController* gc = self.get()) gc->RestartGame();
                         },
                         {});
  popup->SetExtraButton(Localization::Translate("ExitToMap"), [self, p = popup->RefTo(popup)] {
    if (VxPopup* menu = p.get()) menu->Close();
    if (GameController* gc = self.get()) gc->ExitToMap();
  });
}

float GameController::ScrollPositionOf(int32_t stage, float w, const StageButtonPosition* slots) {
  const int32_t i = std::clamp(stage - 1, 0, static_cast<int32_t>(Define::STAGE_MAX));
  const auto layout = slots ? slots->newPos : StageButtonPosition::DefaultLayout();
  const glm::vec2 p = layout[i % StageStrip::kButtonsPerPage];
  const float page = static_cast<float>(i / StageStrip::kButtonsPerPage);
  const float pos = (page * StageStrip::kPageWidth + p.x + StageStrip::kPageWidth * 0.5f - w / 2.f) /
                    (StageStrip::kWidth - w);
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
  if (themeContainer)
    index = std::abs(static_cast<int32_t>(themeContainer->transform().localPosition().x / ThemeContainer::kPictureWidth));
  StartRoutine(SetBackgroundColor(index));
  backgroundInited = true;
}

eng::Routine GameController::SetBackgroundColor(int32_t index) {
  index = std::clamp(index, 0, ThemeContainer::kThemes - 1);
  if (index != bgColorIndex) {
    bgColorIndex = index;
    if (themeContainer) themeContainer->SetIndex(bgColorIndex);
    if (gradientBackground) gradientBackground->SetColor(bgColorIndex);
  }
  co_await eng::NextFrame();
}

void GameController::ShowStageError() {
  // A stage that cannot be built: say so and offer the way back; the scene stays usable.
  auto* popup = VxPopup::Create<CommonPopup>(CommonPopup::Template(), uiPopup);
  if (!popup) return;
  eng::Ref<GameController> self = RefTo(this);
  popup->ShowWithActions(eng::Localization::Translate("ErrorTitle"), eng::Localization::Translate("ErrorStageLoad"),
                         eng::Localization::Translate("ExitToMap"), 0.f,
                         [self] {
                           if (GameController* gc = self.get()) gc->ExitToMap();
                         },
                         {});
}
