// The popup stack: entry on the first frame, exit on close or destruction.
#include "shell/vx_popup.h"

#include <algorithm>

#include "engine/analytics.h"
#include "engine/engine.h"
#include "engine/ui/dropdown.h"
#include "shell/key_focus.h"

namespace {
// Keeps the shared stack of started popups and sends the back key to the newest one. A popup joins
// at the back in Start and leaves through Leave, called by Close or, if it was never closed, by
// OnDestroy. References whose popup is gone read as null, so they are pruned before the stack is
// counted or its top is used.
void Prune() {
  auto& list = VxPopup::listPopup;
  list.erase(std::remove_if(list.begin(), list.end(), [](const eng::Ref<VxPopup>& p) { return !p.get(); }),
             list.end());
}
}  // namespace

int VxPopup::GetPopupCount() {
  Prune();
  return static_cast<int>(listPopup.size());
}

void VxPopup::BackButtonPressed() {
  if (eng::Dropdown::HideAll()) return;  // Back closes an open list first, then its popup
  Prune();
  if (listPopup.empty()) return;
  listPopup.back()->OnBackButtonPressed();
}

bool VxPopup::RouteBackKey() {
  if (GetPopupCount() <= 0) return false;
  BackButtonPressed();
  return true;
}

VxPopup* VxPopup::Create(const eng::Template& tmpl, eng::Object* parent) {
  eng::Object* made = eng::Instantiate(tmpl, parent);
  VxPopup* popup = made ? made->GetComponent<VxPopup>() : nullptr;
  if (!popup) {
    eng::Log::Error("popup template '" + tmpl.name + "' has no popup");
    // The instance already exists under the parent, so it is destroyed here rather than left
    // behind.
    if (made) eng::Destroy(made);
    return nullptr;
  }
  LogShown(vx_detail::DynamicTypeName(*popup));
  return popup;
}

void VxPopup::LogShown(const std::string& className) {
  eng::Analytics::LogEvent("ShowPopup_" + className);
}

void VxPopup::Start() {
  auto& t = transform();
  t.localScale = {1.f, 1.f, 1.f};
  t.SetLocalPosition({0.f, 0.f, 0.f});
  t.sizeDelta = {0.f, 0.f};
  listPopup.push_back(RefTo(this));
  KeyFocus::Instance();  // every popup takes the keys while it is on top
}

void VxPopup::Leave() {
  isClosed = true;
  auto& list = listPopup;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const eng::Ref<VxPopup>& p) { return !p.get() || p.get() == this; }),
             list.end());
}

void VxPopup::Close() {
  if (isClosed) return;
  // Leaving first sets isClosed, so a nested Close from the callback returns at once, and the
  // callback sees a stack without this popup.
  Leave();
  if (onClose) {
    auto fn = onClose;  // the callback may replace onClose or open another popup
    fn();
  }
  object()->SetActive(false);
  eng::Destroy(object());
}

void VxPopup::OnDestroy() {
  if (!isClosed) Leave();
}
