// The app's button: press squash, optional click sound, auto-repeat while held, swappable graphics.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/signal.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class SBButton : public eng::Button {
 public:
  enum class TweenStyle { Scale = 0, ScaleY = 1 };

  eng::Signal<> m_OnClickStart;  // an auto-repeat press begins
  eng::Signal<> m_OnClickEnd;    // an auto-repeat press ends
  bool m_ClickSound = false;
  bool m_TweenButton = false;
  TweenStyle m_TweenStyle = TweenStyle::Scale;
  bool m_TweenSelf = true;
  eng::Ref<eng::Object> m_TweenTarget;
  float m_PressScale = 0.9f;
  bool isScaled = false;
  bool m_AutoButton = false;
  bool m_Increase = true;
  bool m_Slow = false;
  int pid = 0;
  bool isDown = false;
  bool isAuto = false;
  int count = 0;
  bool m_DynamicGraphics = false;
  eng::Ref<eng::Image> m_TargetImage;
  eng::Ref<eng::Text> m_TargetText;
  eng::Ref<eng::Object> m_ActiveObject;
  std::string m_NormalSprite;
  eng::Color m_NormalColor = eng::Color::White();
  std::string m_DisabledSprite;
  eng::Color m_DisabledColor = eng::Color::White();
  bool m_DynamicTextPosition = false;
  glm::vec3 m_NormalTextPosition{0.f};
  glm::vec3 m_DisabledTextPosition{0.f};

  // The state last given to SetActiveGraphic (true until it is first called).
  bool IsActive() const { return _isActive; }
  void SetActiveGraphic(bool isActive);

  // Active in the hierarchy, enabled and interactable.
  bool CanClick() const { return isActiveAndEnabled() && IsInteractable(); }

  void OnEnable() override;
  void OnApplicationPause(bool paused) override;
  void OnPointerDown(eng::PointerEventData& e) override;
  void OnPointerUp(eng::PointerEventData& e) override;
  void OnPointerClick(eng::PointerEventData& e) override;

 private:
  eng::Object* SquashTarget() const;
  void Unsquash();
  void RaiseClick();
  eng::Routine coAutoClick();
  bool _isActive = true;
};

// Adds the click sound to a plain button (or to any clickable object).
class ButtonClickSound : public eng::Component, public eng::PointerClickHandler {
 public:
  eng::Ref<eng::Button> button;

  void Start() override;
  void OnPointerClick(eng::PointerEventData& e) override;

 private:
  bool _looked = false;
};

// Sets the distance a touch must travel before it counts as a drag from a physical size.
class EventSystemDragModifier : public eng::Component {
 public:
  float dragThresholdCM = 0.5f;
  static constexpr float inchToCm = 2.54f;
  // Our event system is process-wide; an object carrying this component stands for the one that owns it.
  bool eventSystem = true;

  void Awake() override;
  // The threshold in whole pixels for a screen density.
  static int ThresholdPixels(float cm, float dpi);
};

// Anchors its rectangle to the screen's safe area, once before its first frame.
class VxSafeAreaUI : public eng::Component {
 public:
  void Start() override;
};

class ScreenSafeArea {
 public:
  // The safe area in screen pixels, padded by 13 pixels at the bottom when the bottom is inset.
  static eng::Rect GetSafeArea();
};
