// Button: click dispatch and the tint transition on its target graphic.
#include "engine/pacing.h"
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/time.h"
#include "engine/ui/canvas_group.h"

namespace eng {

// Turns pointer events into a pressed state and clicks, and fades the target graphic's tint to
// match. Update compares TargetTint with the last target on each call, so a change to interactable
// or to a canvas group above starts a fade just as a press does. Enabling and disabling set the
// tint at once.
bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(object()); }

void Button::Awake() {
  if (!targetGraphic)
    if (auto* g = object()->GetComponent<Graphic>()) targetGraphic = g->RefTo(g);
}

void Button::OnEnable() { SnapTint(); }

void Button::OnDisable() {
  pressed_ = false;
  SnapTint();
}

Color Button::TargetTint() const {
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::SnapTint() {
  lastTarget_ = TargetTint();
  // Marks the fade as finished, so the next Update does not resume an old one.
  fadeTime_ = fadeDuration;
  if (Graphic* g = targetGraphic.get()) g->tint = lastTarget_;
}

void Button::Update() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  const Color target = TargetTint();
  if (!(target == lastTarget_)) {
    // Starting from the tint now shown avoids a jump when the target changes in mid-fade.
    fadeFrom_ = g->tint;
    lastTarget_ = target;
    fadeTime_ = 0.f;
  }
  if (fadeTime_ >= fadeDuration) {
    g->tint = target;
    return;
  }
  fadeTime_ += Time::unscaledDeltaTime();
  Pacing::Animating();
  g->tint = Lerp(fadeFrom_, target, std::clamp(fadeTime_ / std::max(fadeDuration, 1e-6f), 0.f, 1.f));
}

void Button::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace eng
