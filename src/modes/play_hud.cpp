// The play scenes' shared hint, highlight, banner and menu pieces.
#include "modes/play_hud.h"

#include <algorithm>

#include "core/board.h"
#include "core/board_keyboard.h"
#include "engine/l10n/localization.h"
#include "engine/screen.h"
#include "engine/tween/tw.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "state/game_data.h"
#include "services/ads_manager.h"
#include "shell/common_popup.h"
#include "shell/popup_parts.h"
#include "shell/vx_popup.h"

namespace play_hud {

namespace {
// Opacity of the whole undo button while it takes no presses; a usable one goes back to 1.
constexpr float kUndoRestingAlpha = 0.35f;
}  // namespace

void UseHint(Board* board, const HintButton& hint, const std::function<void()>& showHintPopup) {
  auto* gd = GameData::Instance();
  // An empty stock never reaches the board: the popup, if there is one, takes over, and returning
  // here also skips the punch below.
  if (gd->HintCount() <= 0) {
    if (showHintPopup) showHintPopup();
    return;
  }
  // The board is asked last because the hint needs the button's position, and only its true answer
  // costs anything: with 3 hints left, a hint that showed leaves 2, and one the board refused
  // leaves 3.
  if (board && hint.button && board->UseHint(hint.button->transform().position())) {
    gd->SetHintCount(gd->HintCount() - 1);
    SetHintCount(hint, gd->HintCount());
  }
  if (!hint.button) return;
  eng::Object* o = hint.button->object();
  // A second press can land inside the half second of the first punch. Ending that tween and
  // putting the scale back to 1 keeps quick presses from adding up to a swollen button.
  eng::Tweens::Kill(o);
  o->transform().localScale = {1.f, 1.f, 1.f};
  eng::tw::PunchScale(o, 0.2f, 0.5f, 5, 1.f);
}

eng::Button* MakeUndoButton(eng::Object* parent, float diameter, glm::vec2 pos, eng::Color color,
                            std::function<void()> onClick) {
  eng::Button* undo = popup_parts::RoundButton(parent, "Undo", diameter, pos, color, "Sprites/icon_undo", std::move(onClick));
  // The group has to be there before the refresh below, which fades the button and its icon
  // through it. With no board that refresh finds nothing to undo, so the button rests until a
  // later one passes a board.
  undo->object()->AddComponent<eng::CanvasGroup>();
  RefreshUndo(undo, nullptr);
  return undo;
}

void RefreshUndo(eng::Button* undo, const Board* board) {
  if (!undo) return;
  const bool can = board && board->session().CanUndo() && !board->session().cleared();
  // The button's own flag is the memory of the last refresh, so the alpha is written only when the
  // answer flips. Code that sets the flag elsewhere would leave the fade out of step.
  if (undo->interactable == can) return;
  undo->interactable = can;
  // Faded, the icon too, so it reads as resting rather than pressed.
  if (auto* group = undo->object()->GetComponent<eng::CanvasGroup>()) group->alpha = can ? 1.f : kUndoRestingAlpha;
}

void SetHintCount(const HintButton& hint, int32_t value) {
  if (hint.count) {
    // The number is written even when it is about to be hidden. A value of 3 shows "3" on its
    // badge; 0 hides both and shows the free label.
    hint.count->text = std::to_string(value);
    hint.count->object()->SetActive(value > 0);
  }
  if (hint.badge) hint.badge->SetActive(value > 0);
  if (hint.freeText) hint.freeText->object()->SetActive(value <= 0);
}

void SetHighlight(eng::Object* highlighter, eng::Object* light, bool on) {
  for (eng::Object* o : {highlighter, light})
    if (o && o->activeSelf() != on) o->SetActive(on);
}

void LiftAboveBanner(eng::Object* adsPivot, std::initializer_list<eng::Object*> objects) {
  if (!adsPivot) return;
  // On a screen 2000 pixels high a banner of 150 puts the converted point at y = 1850; its local
  // y, counted from the pivot's origin, is the lift.
  const float banner = AdsManager::Instance()->GetBannerHeight();
  // Screen pixels run down from the top: the banner's upper edge is `banner` above the bottom.
  const glm::vec2 local =
      eng::ScreenToLocalPoint(adsPivot->transform(), {0.f, static_cast<float>(eng::Screen::height()) - banner});
  const float y = std::max(0.f, local.y);  // a banner inside a letterbox bar lifts nothing
  for (eng::Object* o : objects) {
    if (!o) continue;
    // Offsets are set, not added, so calling this again replaces the earlier lift. The zero x
    // parts also drop any side inset an object had.
    o->transform().SetOffsetMin({0.f, y});
    o->transform().SetOffsetMax({0.f, 0.f});
  }
}

void ShowFallbackMenu(eng::Object* uiPopup, const std::string& content, std::function<void()> restart,
                      std::function<void()> exitToMap) {
  auto* popup = VxPopup::Create<CommonPopup>(CommonPopup::Template(), uiPopup);
  if (!popup) return;
  using eng::Localization;
  // The button callbacks run later, when the popup may be gone, so they hold a checked reference;
  // a null one skips the close but still runs the scene's action.
  eng::Ref<CommonPopup> self = popup->RefTo(popup);
  popup->ShowWithActions(Localization::Translate("Menu"), content, Localization::Translate("Restart"), 0.f,
                         [self, restart = std::move(restart)] {
                           if (CommonPopup* menu = self.get()) menu->Close();
                           if (restart) restart();
                         },
                         {});
  popup->SetExtraButton(Localization::Translate("ExitToMap"), [self, exitToMap = std::move(exitToMap)] {
    if (CommonPopup* menu = self.get()) menu->Close();
    if (exitToMap) exitToMap();
  });
}

}  // namespace play_hud

void play_hud::BindKeys(Board* board, std::function<void()> hint, std::function<void()> restart) {
  // The callbacks live on the board's keyboard component, so a newly built board has to be bound
  // again. A board without that component is left alone.
  BoardKeyboard* keys = board ? board->object()->GetComponent<BoardKeyboard>() : nullptr;
  if (!keys) return;
  keys->onHint = std::move(hint);
  keys->onRestart = std::move(restart);
  // A popup or a full-screen ad covers the board: its keys are not the board's then.
  keys->blocked = [] { return VxPopup::GetPopupCount() > 0 || AdsManager::Instance()->IsFullscreenAdsShowing(); };
}

bool play_hud::ClockPaused(bool windowFocused) {
  // Apart from the focus test, this is the condition that blocks the board's keys in BindKeys; a
  // new kind of cover belongs in both.
  return !windowFocused || VxPopup::GetPopupCount() > 0 || AdsManager::Instance()->IsFullscreenAdsShowing();
}

bool play_hud::RouteBackToBoard(Board* board) {
  BoardKeyboard* keys = board ? board->object()->GetComponent<BoardKeyboard>() : nullptr;
  // False, for want of a board or a keyboard or because the key was not used, leaves the back key
  // to the caller.
  return keys && keys->OnKey(eng::Key::Back);
}
