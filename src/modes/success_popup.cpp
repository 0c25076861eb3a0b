// The clear popup: result, star count-in and the three ways on.
#include "modes/success_popup.h"

#include "engine/l10n/localization.h"
#include "engine/tween/tw.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "modes/game_controller.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "modes/code_board.h"
#include "modes/stage_helpers.h"
#include "modes/stage_result.h"
#include "shell/indicator.h"
#include "shell/popup_parts.h"
#include "core/board.h"

// Shows a clear that has already been recorded and writes no progress itself. The texts are filled
// first, then the buttons are placed, and last the stars are scheduled, so everything but the
// stars is in place at once.
void SuccessPopup::Show(const stage_result::Recorded& result) {
  const int32_t stage = result.stage;
  stage_ = stage;
  if (successStarBg) successStarBg->object()->SetActive(true);
  // Decides three things below: which title is bound, where the best time is looked up and whether
  // Next is offered.
  const bool codeBoard = code_board::Playing();
  if (txtSuccessStage) {
    txtSuccessStage->object()->SetActive(true);
    if (codeBoard)
      code_board::BindTitle(txtSuccessStage, "Quicksand-Bold");
    else
      stage_helpers::BindStageTitle(txtSuccessStage, stage, "Quicksand-Bold");
  }
  const float bestBefore = result.bestBefore;
  const stage_result::Recorded& r = result;
  stars_ = r.stars;

  using eng::Localization;
  if (txtTime) txtTime->text = eng::FormatText("{0}  {1}", {Localization::Translate("Time"), GameController::FormatClock(r.time)});
  const CodePlay& play = Static::Instance().codePlay;
  if (txtBestTime && codeBoard && !play.daily.empty()) {
    // Today's board is played once: its line is the streak it keeps going.
    const auto date = daily::ParseDate(play.daily);
    // The streak is counted up to the board's own date, not the device's current day; a date that
    // cannot be parsed shows 0.
    const int streak = date ? code_progress::DailyStreak(daily::DayNumber(*date)).current : 0;
    txtBestTime->text = Localization::Translate("Streak", {std::to_string(streak)});
  } else if (txtBestTime) {
    // A record needs an earlier time to beat. A stored 40.05 after a best of 42.10 reads as a new
    // record; on a first clear the earlier best is -1, so the same 40.05 is shown as the best time
    // instead.
    if (r.storedTime && bestBefore >= 0.f)
      txtBestTime->text = Localization::Translate("NewRecord");
    else if (const float best = codeBoard ? code_progress::GetBestTime(Static::Instance().codePlay.code)
                                          : DataController::Instance().GetStageScore(stage);
             best > 0.f)
      txtBestTime->text = eng::FormatText("{0}  {1}", {Localization::Translate("BestTime"), GameController::FormatClock(best)});
    else
      txtBestTime->text = "";
  }
  // There is no stage after the last one: its clear offers the replay and the map only.
  // A code board has no next one.
  const bool next = !codeBoard && stage < Define::STAGE_MAX;
  if (btnNext) btnNext->object()->SetActive(next);
  // Without Next the other two close up in the middle of the three places, leaving no gap.
  if (btnAgain) btnAgain->object()->transform().SetAnchoredPosition({0.f, next ? -350.f : -270.f});
  // The three places are 160 apart, at -190, -350 and -510. Two buttons at -270 and -430 keep that
  // step and stay centred on -350. Both cases set the positions, so showing the popup again puts
  // them right.
  if (btnMap) btnMap->object()->transform().SetAnchoredPosition({0.f, next ? -510.f : -430.f});

  // All full stars are hidden before the count-in, which leaves the empty ones under them in view
  // until each is due.
  for (eng::Image* star : successStars)
    if (star) star->object()->SetActive(false);
  // Bounded by the array as well as the count. Three stars are due at 1, 1.35 and 1.7 s.
  for (int i = 0; i < stars_ && i < static_cast<int>(successStars.size()); ++i) {
    eng::Image* star = successStars[i];
    if (!star) continue;
    eng::Object* o = star->object();
    // Set while the star is still hidden, so it first appears at double size; the tween then
    // settles it to 1, dipping slightly past that because of the OutBack ease.
    o->transform().localScale = {2.f, 2.f, 1.f};
    // The delayed call fires a second or more later, when the star may be gone, so it holds a
    // checked reference rather than the pointer.
    eng::Ref<eng::Object> ref = o->ref();
    // Each star appears as its growth starts: 1 s after the popup, then every 0.35 s.
    eng::tw::DelayedCall(kFirstStarDelay + kStarStep * static_cast<float>(i), [ref] {
      eng::Object* s = ref.get();
      if (!s) return;
      s->SetActive(true);
      eng::tw::Scale(s, glm::vec3(1.f), kStarGrowSeconds).SetEase(eng::Ease::OutBack);
    }).SetTarget(this);
  }
}

void SuccessPopup::Leave(std::function<void()> action) {
  // The action is only stored here; Close runs it. Until then another call replaces it, so the
  // last choice counts. Without an animator the popup closes, and the action runs, straight away.
  onClose = std::move(action);
  if (anim)
    anim->Play("Clear Popup Close");
  else
    Close();
}

void SuccessPopup::PlayNextStage() {
  const int32_t next = stage_ + 1;
  // Next is hidden after the last stage, but this keeps the number in range whoever calls it.
  if (next > Define::STAGE_MAX) {
    ExitToMap();
    return;
  }
  // The number is captured by value because the action runs later, from Close. If the game scene
  // is gone by then, nothing is left to continue and it does nothing.
  Leave([next] {
    GameController* gc = Static::Instance().gameScene.get();
    if (!gc) return;
    // The cleared board goes, and the scene's reference to it is emptied, before the next stage
    // replaces the one in Static.
    if (Board* b = gc->board.get()) b->Destroy();
    gc->board = {};
    if (!stage_helpers::EnsureStage(next)) {
      gc->ExitToMap();  // the next stage cannot be read: back to the map rather than a dead scene
      return;
    }
    // Has to come after EnsureStage, which puts the next stage in Static.stageData and ends any
    // code board play.
    gc->StartGame();
  });
}

void SuccessPopup::PlayAgain() {
  Leave([] {
    // No stage is loaded or board destroyed here, unlike on the way to the next stage; the replay
    // is left wholly to RestartGame.
    if (GameController* gc = Static::Instance().gameScene.get()) gc->RestartGame();
  });
}

void SuccessPopup::ExitToMap() {
  Leave([] {
    if (GameController* gc = Static::Instance().gameScene.get()) {
      if (Board* b = gc->board.get()) b->Destroy();
      gc->board = {};
    }
    // Outside the test above, so the player gets away even when the game scene is already gone.
    // The target is asked for when the popup closes, not when the button is pressed.
    Indicator::Instance()->FadeScene(code_board::ReturnScene());
  });
}

// An empty action means that Close has nothing to run first, so the cleared board stays as it is.
void SuccessPopup::OnClickClose() { Leave({}); }

void SuccessPopup::Close() {
  if (onClose) {
    // Taken out and cleared before it runs, so an action that leads back into Close cannot run
    // twice. The explicit null matters, since a moved-from std::function is not guaranteed to be
    // empty.
    auto action = std::move(onClose);
    onClose = nullptr;
    action();
  }
  // Last, so the popup still exists while the action builds the next board or starts the fade.
  VxPopup::Close();
}

eng::Template SuccessPopup::Template() {
  return {"SuccessPopup", [](eng::Object* parent) {
            using namespace popup_parts;
            eng::Object* root = PopupRoot("SuccessPopup", parent, 0.45f);
            auto* self = root->AddComponent<SuccessPopup>();
            eng::Object* panel = eng::CreateUIObject("Panel", root);
            panel->transform().sizeDelta = {900, 1240};
            Panel(panel, {900, 1240});
            // Narrower than the panel: the close button sits in the top right corner.
            eng::Text* clear = Label(panel, "Clear", {600, 130}, {0, 515}, 88, kTitleColor);
            stage_helpers::BindTerm(clear, "StageClear");
            self->txtSuccessStage = Label(panel, "Stage", {720, 90}, {0, 375}, 64, kBodyColor);
            self->successStarBg = Picture(panel, "StarBg", "Sprites/panel", {720, 250}, {0, 210},
                                          eng::Color(0.f, 0.f, 0.f, 0.18f));
            for (int i = 0; i < 3; ++i) {
              // The middle star sits 36 higher: the three land at (-220, 210), (0, 246) and (220,
              // 210), each full star over its empty one.
              const glm::vec2 pos{(i - 1) * 220.f, 210.f + (i == 1 ? 36.f : 0.f)};
              Picture(panel, "Empty" + std::to_string(i), "Sprites/star_empty", {190, 190}, pos);
              self->successStars[i] = Picture(panel, "Star" + std::to_string(i), "Sprites/star_full", {190, 190}, pos);
            }
            self->txtTime = Label(panel, "Time", {720, 80}, {0, 40}, 54, kBodyColor, "Quicksand-Light");
            self->txtBestTime = Label(panel, "Best", {720, 70}, {0, -40}, 46, kTitleColor, "Quicksand-Light");
            eng::Text* caption = nullptr;
            // The same caption pointer serves all three buttons: each call fills it, and the term
            // must be bound before the next call overwrites it.
            self->btnNext = PillButton(panel, "Next", {600, 140}, {0, -190}, kPrimary, [self] { self->PlayNextStage(); },
                                       &caption, "Sprites/icon_play");
            stage_helpers::BindTerm(caption, "NextStage");
            // The heights here are the layout with Next showing; Show moves this button and Map
            // when there is no next stage.
            self->btnAgain = PillButton(panel, "Again", {600, 140}, {0, -350}, kSecondary, [self] { self->PlayAgain(); }, &caption,
                       "Sprites/icon_restart");
            stage_helpers::BindTerm(caption, "PlayAgain");
            self->btnMap = PillButton(panel, "Map", {600, 140}, {0, -510}, kNeutral, [self] { self->ExitToMap(); }, &caption,
                       "Sprites/icon_map");
            stage_helpers::BindTerm(caption, "ExitToMap");
            RoundButton(panel, "Close", 110, {390, 560}, kNeutral, "Sprites/icon_close", [self] { self->OnClickClose(); });
            self->anim = AddPopupAnimations(self, "Panel", "Clear Popup Open");
            return root;
          }};
}
