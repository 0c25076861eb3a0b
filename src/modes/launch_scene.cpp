// The launch scene: a backdrop and the start popup; the back key opens the popup again.
#include "modes/launch_scene.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "modes/game_controller.h"
#include "modes/play_code_popup.h"
#include "modes/start_popup.h"
#include "modes/theme_backdrop.h"
#include "registry/prefab_pool.h"
#include "shell/vx_popup.h"

void LaunchScene::Start() { ShowStartPopup(); }

void LaunchScene::ShowStartPopup() {
  // A code takes precedence over the stage. The return stands outside the inner test, so a code
  // popup that could not be created is not replaced by the stage popup.
  if (!code.empty()) {
    if (auto* popup = VxPopup::Create<PlayCodePopup>(PlayCodePopup::Template(), uiPopup)) popup->SetCode(code);
    return;
  }
  if (auto* popup = VxPopup::Create<StartPopup>(PrefabPool::Instance()->PREFAB_POPUP_GAME_START, uiPopup))
    popup->SetStage(stage);
}

void LaunchScene::Update() {
  if (!eng::Input::GetKeyUp(eng::Key::Back)) return;
  // An open popup gets the key first. Without this check, a press meant to close the start popup
  // would stack another one on it.
  if (VxPopup::RouteBackKey()) return;
  ShowStartPopup();
}

LaunchScene* LaunchScene::BuildScene(int32_t stage, const std::string& code) {
  // With 41 as the last cleared stage this offers 42; once the last stage is cleared, the cap
  // keeps offering STAGE_MAX.
  if (stage <= 0) stage = std::min(DataController::Instance().GetLastClearedStage() + 1, Define::STAGE_MAX);
  eng::Object* canvas = eng::CreateCanvas("Canvas", 0);
  auto* self = canvas->AddComponent<LaunchScene>();
  self->stage = stage;
  self->code = code;
  // The same backdrop as the play scene, placed at once on the stage's theme.
  eng::Object* backdrop = eng::CreateUIObject("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  // A fixed overhang of 600 units on each side covers windows wider or taller than the canvas.
  backdrop->transform().SetOffsetMin({-600, -600});
  backdrop->transform().SetOffsetMax({600, 600});
  GradientBackground* gradient = GradientBackground::Create(backdrop);
  eng::Object* theme = eng::CreateUIObject("Theme", canvas);
  theme->transform().StretchToParent();
  eng::Object* strip = eng::CreateUIObject("ThemeContainer", theme);
  strip->transform().anchorMin = {0.f, 0.f};
  strip->transform().anchorMax = {0.f, 1.f};
  strip->transform().pivot = {0.f, 0.5f};
  strip->transform().sizeDelta = {ThemeContainer::kPictureWidth * ThemeContainer::kThemes, 0.f};
  auto* scroll = theme->AddComponent<eng::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->interactable = false;
  scroll->SetContent(strip);
  auto* container = strip->AddComponent<ThemeContainer>();
  // The scroll must be placed before the index is worked out, because the index is read back from
  // where the strip ends up.
  scroll->SetHorizontalNormalizedPosition(GameController::ScrollPositionOf(stage, 1080.f, nullptr));
  // A strip moved left by 2.4 picture widths gives -2.4, which is cut to -2 and made positive:
  // theme 2. The clamp keeps the result a valid theme index at the ends of the strip.
  const int32_t index = std::clamp(
      std::abs(static_cast<int32_t>(strip->transform().localPosition().x / ThemeContainer::kPictureWidth)), 0,
      ThemeContainer::kThemes - 1);
  container->SetIndex(index);
  gradient->SetColor(index);
  self->uiPopup = eng::CreateUIObject("Popups", canvas);
  self->uiPopup->transform().StretchToParent();
  return self;
}
