// The message popup's show, close and main-button slides, and its template.
#include "shell/common_popup.h"

#include "engine/tween/tw.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "shell/popup_parts.h"

// Slides a message popup's panel between an off-screen spot and its rest position. The show calls
// store the caller's actions and slide the panel in; Close and the two action buttons slide it out
// and run the matching action only once that slide completes. All slides move the same panel, so
// ShowWithActions and ShowForUpdate finish a running one before they touch texts or actions.
// Template builds the object tree and wires the buttons to these methods.
const char* CommonPopup::kTemplatePath = "Prefabs/Popup/Common";

// Starts from y = 1000 wherever the panel is now, so a repeated show drops in again; OutBack
// overshoots restY a little before settling.
void CommonPopup::SlideIn(float restY) {
  popup->transform().SetLocalPosition({0.f, kOffscreenY, 0.f});
  eng::tw::MoveLocalY(popup, restY, kSlideSeconds).SetEase(eng::Ease::OutBack);
}

void CommonPopup::Show(std::function<void()> mainAction, std::function<void()> closeAction) {
  object()->SetActive(true);
  _mainAction = std::move(mainAction);
  _closeAction = std::move(closeAction);
  if (btnClose) btnClose->object()->SetActive(true);
  SlideIn(0.f);
}

void CommonPopup::ShowWithActions(const std::string& title, const std::string& content, const std::string& button,
                                  float y, std::function<void()> mainAction, std::function<void()> closeAction) {
  eng::Tweens::Kill(popup, true);  // a slide still running finishes first (a slide out closes)
  // The finished slide may have been Close's, whose callback closes the popup; the call then ends
  // here and the new actions are dropped.
  if (IsClosed()) return;
  object()->SetActive(true);
  if (txtTitle) txtTitle->text = title;
  if (txtContent) txtContent->text = content;
  if (txtButton) txtButton->text = button;
  // Stored after the kill, so a button slide completed there has run the old action, not this one.
  _mainAction = std::move(mainAction);
  _closeAction = std::move(closeAction);
  if (btnClose) btnClose->object()->SetActive(true);
  SlideIn(y);
}

void CommonPopup::ShowForUpdate(const std::string& title, const std::string& content, const std::string& button,
                                bool isForce, std::function<void()> mainAction, std::function<void()> closeAction) {
  eng::Tweens::Kill(popup, true);
  if (IsClosed()) return;
  object()->SetActive(true);
  if (txtTitle) txtTitle->text = title;
  if (txtContent) txtContent->text = content;
  if (txtButton) txtButton->text = button;
  _mainAction = std::move(mainAction);
  _closeAction = std::move(closeAction);
  // An optional update switches the button back on, since an earlier forced one may have hidden
  // it.
  if (btnClose) btnClose->object()->SetActive(!isForce);
  SlideIn(0.f);
}

// The show methods leave this button alone, so it and its action stay for later shows until
// replaced.
void CommonPopup::SetExtraButton(const std::string& caption, std::function<void()> action) {
  if (!btnExtra) return;
  btnExtra->object()->SetActive(true);
  if (txtExtra) txtExtra->text = caption;
  _extraAction = std::move(action);
}

void CommonPopup::Close() {
  if (IsClosed()) return;
  // The popup can be destroyed during the 0.7 seconds of the slide, so the callback checks this
  // reference first.
  eng::Ref<CommonPopup> self = RefTo(this);
  eng::tw::MoveLocalY(popup, kOffscreenY, kSlideSeconds).SetEase(eng::Ease::OutBack).OnComplete([self] {
    CommonPopup* p = self.get();
    if (!p) return;
    if (p->_closeAction) {
      // Runs a copy: an action that shows this popup again replaces _closeAction, which must not
      // destroy the callable while it runs.
      auto fn = p->_closeAction;
      fn();
    }
    p->VxPopup::Close();
  });
}

void CommonPopup::OnClickMain() {
  eng::Ref<CommonPopup> self = RefTo(this);
  eng::tw::MoveLocalY(popup, kOffscreenY, kSlideSeconds).SetEase(eng::Ease::OutBack).OnComplete([self] {
    CommonPopup* p = self.get();
    if (!p) return;
    p->object()->SetActive(false);  // hidden, still on the stack: it can be shown again
    if (p->_mainAction) {
      auto fn = p->_mainAction;
      fn();
    }
  });
}

// Like the main button, for the optional second action.
void CommonPopup::OnClickExtra() {
  eng::Ref<CommonPopup> self = RefTo(this);
  eng::tw::MoveLocalY(popup, kOffscreenY, kSlideSeconds).SetEase(eng::Ease::OutBack).OnComplete([self] {
    CommonPopup* p = self.get();
    if (!p) return;
    p->object()->SetActive(false);
    if (p->_extraAction) {
      auto fn = p->_extraAction;
      fn();
    }
  });
}

eng::Template CommonPopup::Template() {
  return {"CommonPopup", [](eng::Object* parent) {
            using namespace popup_parts;
            eng::Object* root = PopupRoot("CommonPopup", parent);
            auto* self = root->AddComponent<CommonPopup>();
            eng::Object* slide = eng::CreateUIObject("Popup", root);
            slide->transform().sizeDelta = {880, 820};
            slide->transform().SetLocalPosition({0.f, kOffscreenY, 0.f});
            self->popup = slide;
            Panel(slide, {880, 820});
            self->txtTitle = Label(slide, "Title", {600, 110}, {0, 290}, 66, kTitleColor);  // clear of the ×
            self->txtContent = Label(slide, "Content", {720, 300}, {0, 90}, 46, kBodyColor, "Quicksand-Light");
            self->btnMain = PillButton(slide, "Main", {520, 130}, {0, -130}, kPrimary, [self] { self->OnClickMain(); },
                                       &self->txtButton);
            // Spans y -355 to -225, which leaves 30 units below the main button (-195 to -65) and
            // 55 above the panel's edge at -410.
            self->btnExtra = PillButton(slide, "Extra", {520, 130}, {0, -290}, kSecondary,
                                        [self] { self->OnClickExtra(); }, &self->txtExtra);
            self->btnExtra->object()->SetActive(false);
            self->btnClose =
                RoundButton(slide, "Close", 110, {380, 350}, kNeutral, "Sprites/icon_close", [self] { self->Close(); });
            return root;
          }};
}

void CommonPopup::RegisterTemplate() { eng::Resources::RegisterTemplate(kTemplatePath, Template()); }
