// The fail popup's slides and its two ways on.
#include "modes/fail_popup.h"

#include "core/board.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "state/define.h"
#include "modes/game_controller.h"
#include "state/game_static.h"
#include "modes/stage_helpers.h"
#include "shell/indicator.h"
#include "shell/popup_parts.h"

const char* FailPopup::kTemplatePath = "Prefabs/Popup/GameFail";

void FailPopup::Show() {
  if (!rtPopup) return;
  // Starting from kOutY each time makes the drop independent of where the panel was. OutBack
  // carries it slightly past kRestY before it settles.
  rtPopup->transform().SetAnchoredPosition({0.f, kOutY});
  eng::tw::MoveAnchoredY(rtPopup, kRestY, 1.f).SetEase(eng::Ease::OutBack);
}

// Without a panel, then runs at once. Otherwise it runs when the slide ends, and only if the popup
// still exists, so work placed in it is dropped if the popup is destroyed mid-slide.
void FailPopup::SlideOut(std::function<void()> then) {
  if (!rtPopup) {
    then();
    return;
  }
  eng::Ref<FailPopup> self = RefTo(this);
  eng::tw::MoveAnchoredY(rtPopup, kOutY, 0.5f).SetEase(eng::Ease::InBack).OnComplete([self, then] {
    if (self.get()) then();
  });
}

void FailPopup::Close() {
  if (IsClosed()) return;
  eng::Ref<FailPopup> self = RefTo(this);
  SlideOut([self] {
    // The qualified call reaches the base class; a plain Close() would come back here and start
    // another slide.
    if (FailPopup* p = self.get()) p->VxPopup::Close();
  });
}

namespace {
void DestroyBoard(GameController* gc) {
  if (!gc) return;
  if (Board* b = gc->board.get()) b->Destroy();
  // Clearing the reference keeps StartGame from finding the old board and destroying it a second
  // time.
  gc->board = {};
}
}  // namespace

void FailPopup::PlayAgain() {
  if (leaving_) return;
  // Never reset: from the first press on, both buttons are dead until the popup is gone. That
  // includes the half second of the slide that Close runs again with the panel already out of
  // view.
  leaving_ = true;
  eng::Ref<FailPopup> self = RefTo(this);
  SlideOut([self] {
    GameController* gc = Static::Instance().gameScene.get();
    DestroyBoard(gc);
    if (gc) gc->StartGame();
    if (FailPopup* p = self.get()) p->Close();
  });
}

void FailPopup::ExitToMap() {
  if (leaving_) return;
  leaving_ = true;
  eng::Ref<FailPopup> self = RefTo(this);
  SlideOut([self] {
    DestroyBoard(Static::Instance().gameScene.get());
    if (FailPopup* p = self.get()) p->Close();
    // The fade does not depend on the popup reference, and it starts while Close is still running
    // its slide.
    Indicator::Instance()->FadeScene(Define::SCENE_STAGE);
  });
}

eng::Template FailPopup::Template() {
  return {"FailPopup", [](eng::Object* parent) {
            using namespace popup_parts;
            eng::Object* root = PopupRoot("FailPopup", parent);
            auto* self = root->AddComponent<FailPopup>();
            eng::Object* panel = eng::CreateUIObject("Panel", root);
            panel->transform().sizeDelta = {860, 820};
            // The panel is built out of view and stays there until Show is called.
            panel->transform().SetAnchoredPosition({0.f, kOutY});
            Panel(panel, {860, 820});
            self->rtPopup = panel;
            stage_helpers::BindTerm(Label(panel, "Title", {720, 130}, {0, 290}, 90, kTitleColor), "FailTitle");
            stage_helpers::BindTerm(
                Label(panel, "Content", {720, 200}, {0, 120}, 52, kBodyColor, "Quicksand-Light"), "FailContent");
            // Each PillButton call writes its own label here, so a label must be bound before the
            // next button overwrites the pointer.
            eng::Text* caption = nullptr;
            PillButton(panel, "Again", {560, 140}, {0, -90}, kPrimary, [self] { self->PlayAgain(); }, &caption,
                       "Sprites/icon_restart");
            stage_helpers::BindTerm(caption, "Retry");
            PillButton(panel, "Map", {560, 140}, {0, -260}, kNeutral, [self] { self->ExitToMap(); }, &caption,
                       "Sprites/icon_map");
            stage_helpers::BindTerm(caption, "ExitToMap");
            return root;
          }};
}
