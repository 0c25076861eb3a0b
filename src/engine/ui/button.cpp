// Button: click dispatch and the tint transition.
#include "engine/ui/button.h"

namespace eng {

bool Button::IsInteractable() const { return interactable; }
void Button::Awake() {}
void Button::OnEnable() {}
void Button::OnDisable() {}
void Button::Update() {}
void Button::OnPointerDown(PointerEventData&) {}
void Button::OnPointerUp(PointerEventData&) {}
void Button::OnPointerClick(PointerEventData&) { onClick.Invoke(); }
Color Button::TargetTint() const { return normalColor; }
void Button::SnapTint() {}

}  // namespace eng
