// SBButton press handling and auto-repeat; the click-sound, drag-threshold and safe-area helpers.
#include "shell/sb_button.h"

#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/sfx_manager.h"

// Turns pointer events into clicks, with a squash while pressed, and holds small helpers for click
// sounds, the drag threshold and the safe area. An ordinary button clicks in OnPointerClick; an
// auto button ignores that event and clicks from its repeat routine and on release. The routine
// and the pointer handlers share isDown, isAuto, count and pid, which are reset here so that an
// enabled button starts unpressed.
void SBButton::OnEnable() {
  Button::OnEnable();
  pid = 0;
  isDown = false;
  isAuto = false;
}

eng::Object* SBButton::SquashTarget() const { return m_TweenSelf ? object() : m_TweenTarget.get(); }

// Restores scale 1, not a remembered value, so a squash target is expected to rest at 1.
void SBButton::Unsquash() {
  if (!isScaled) return;
  if (eng::Object* t = SquashTarget()) t->transform().localScale = glm::vec3(1.f);
  isScaled = false;
}

// A press cut short by a pause may never get its pointer-up, which would leave the button
// squashed.
void SBButton::OnApplicationPause(bool paused) {
  if (paused) Unsquash();
}

void SBButton::RaiseClick() { onClick.Invoke(); }

void SBButton::OnPointerDown(eng::PointerEventData& e) {
  if (!IsInteractable()) return;
  if (m_TweenButton) {
    if (eng::Object* t = SquashTarget()) {
      t->transform().localScale = m_TweenStyle == TweenStyle::ScaleY ? glm::vec3(1.f, m_PressScale, 1.f)
                                                                      : glm::vec3(m_PressScale, m_PressScale, 1.f);
      isScaled = true;
    }
  }
  if (!m_AutoButton) return;
  Button::OnPointerDown(e);
  // Marks a new press, so a routine still waiting from an earlier one sees a different pid and
  // ends.
  ++pid;
  if (isDown) return;
  isDown = true;
  isAuto = false;
  count = 0;
  StartRoutine(coAutoClick());
  m_OnClickStart.Invoke();
}

void SBButton::OnPointerUp(eng::PointerEventData& e) {
  // Comes before the interactable test, so a button disabled during the press still regains its
  // shape.
  Unsquash();
  if (!IsInteractable() || !m_AutoButton) return;
  Button::OnPointerUp(e);
  isDown = false;
  isAuto = false;
  count = 0;
  // A tap shorter than the routine's first wait of half a second gets its one click here.
  if (CanClick()) RaiseClick();
  m_OnClickEnd.Invoke();
}

void SBButton::OnPointerClick(eng::PointerEventData& e) {
  // Every pointer the backend reports is a touch or the left mouse button; other buttons never arrive.
  (void)e;
  if (!IsInteractable() || m_AutoButton || !isActiveAndEnabled()) return;
  RaiseClick();
  if (m_ClickSound) SFXManager::Instance()->PlayButtonEffect();
}

// One repeat step, which starts the next one itself. The first step waits 0.5 s; later ones wait
// for one end of frame, or two with m_Slow.
eng::Routine SBButton::coAutoClick() {
  const int myPid = pid;
  if (!isAuto) {
    co_await eng::WaitSeconds(0.5);
  } else {
    co_await eng::EndOfFrame();
    if (m_Slow) co_await eng::EndOfFrame();
  }
  if (!isDown || pid != myPid) co_return;
  ++count;
  if (m_Increase) {
    // The longer the hold, the more clicks per step. At count 120 the thresholds 50 and 100 are
    // passed, so two extra clicks join the usual one. CanClick is asked before each, since a click
    // may use up what allows the next.
    for (int threshold : {50, 100, 150, 200}) {
      if (!CanClick()) break;
      if (count > threshold) RaiseClick();
    }
  }
  if (CanClick()) RaiseClick();
  isAuto = true;
  if (CanClick()) StartRoutine(coAutoClick());
}

// The state is recorded even when the graphics are not dynamic. Each target is optional and
// skipped if its reference is empty.
void SBButton::SetActiveGraphic(bool isActive) {
  _isActive = isActive;
  if (!m_DynamicGraphics) return;
  if (eng::Image* img = m_TargetImage.get()) img->texture = isActive ? m_NormalSprite : m_DisabledSprite;
  if (eng::Text* txt = m_TargetText.get()) txt->color = isActive ? m_NormalColor : m_DisabledColor;
  if (eng::Object* o = m_ActiveObject.get()) o->SetActive(isActive);
  if (m_DynamicTextPosition)
    if (eng::Text* txt = m_TargetText.get())
      txt->transform().SetLocalPosition(isActive ? m_NormalTextPosition : m_DisabledTextPosition);
}

// Looks for a button only once, and keeps one that was already assigned.
void ButtonClickSound::Start() {
  if (_looked) return;
  _looked = true;
  if (!button)
    if (auto* b = object()->GetComponent<eng::Button>()) button = b->RefTo(b);
}

void ButtonClickSound::OnPointerClick(eng::PointerEventData&) {
  Start();  // a click may arrive before the first frame
  eng::Button* b = button.get();
  // Without a button the sound still plays; only a disabled one silences it.
  if (!b || b->enabled()) SFXManager::Instance()->PlayButtonEffect();
}

int EventSystemDragModifier::ThresholdPixels(float cm, float dpi) {
  // Written as negated comparisons so that NaN also ends up here.
  if (!(dpi > 0.f) || !(cm > 0.f)) return 0;
  return static_cast<int>(cm * dpi / inchToCm);
}

void EventSystemDragModifier::Awake() {
  if (!eventSystem) return;
  eng::EventSystem::SetDragThreshold(static_cast<float>(ThresholdPixels(dragThresholdCM, eng::Screen::dpi())));
}

void VxSafeAreaUI::Start() {
  const eng::Rect safe = eng::Screen::safeArea();
  eng::Transform& t = transform();
  if (safe.y == 0.f || !t.isRect) return;
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  if (w <= 0.f || h <= 0.f) return;
  // Anchors are fractions of the screen: on a height of 2400, a safe area from 120 to 2280 gives
  // 0.05 and 0.95.
  t.anchorMin = {safe.x / w, safe.y / h};
  t.anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
}

eng::Rect ScreenSafeArea::GetSafeArea() {
  eng::Rect safe = eng::Screen::safeArea();
  if (safe.y > 0.f) {
    safe.y += 13.f;
    safe.height += 26.f;
  }
  return safe;
}
