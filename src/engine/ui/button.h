// A clickable control with a colour-tint transition on its target graphic.
#pragma once

#include "engine/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/signal.h"

namespace eng {

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  Signal<> onClick;
  bool interactable = true;

  // The tint goes to targetGraphic (default: the Graphic on this object).
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;  // seconds, unscaled

  // Interactable here and allowed by every canvas group above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  Color TargetTint() const;
  void SnapTint();
  bool pressed_ = false;
  Color fadeFrom_ = Color::White();
  float fadeTime_ = 0.f;
  Color lastTarget_ = Color::White();
};

}  // namespace eng
