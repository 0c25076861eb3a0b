// A scroll view: drag its content inside a clipping viewport, with inertia and elastic edges.
#pragma once

#include "engine/ref.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/signal.h"

namespace eng {

// Give it a content (a child of the viewport, usually anchored to its top) and
// optionally a viewport (default: this object). The viewport gets a RectMask
// when it has none. onValueChanged fires in the late update of a frame in which
// the normalised position changed.
class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };

  void SetViewport(Object* viewport);
  void SetContent(Object* content);
  Object* viewport() const { return viewport_.get(); }
  Object* content() const { return content_.get(); }

  bool horizontal = false;
  bool vertical = true;
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  bool interactable = true;
  Signal<glm::vec2> onValueChanged;  // the normalised position
  // Canvas units one mouse-wheel notch scrolls while the mouse is over the view; 0: the wheel is
  // left to whoever reads it (the stage map reads its own).
  float wheelStep = 0.f;

  // 0..1 on each axis: x 0 = left edge shown, y 0 = bottom edge shown. Content
  // no larger than the viewport reads 0 (or 1 when pushed past the start).
  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  glm::vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = glm::vec2(0.f); }
  bool isDragging() const { return dragging_; }

  void OnDisable() override;
  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  struct Bounds {
    glm::vec2 min{0.f}, max{0.f};
    glm::vec2 size() const { return max - min; }
  };
  Transform& View() const;
  static float RubberDelta(float overStretching, float viewSize);
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  // Moves the content by a delta given in viewport space.
  void MoveContent(glm::vec2 viewDelta);
  glm::vec2 ContentPosition() const;  // content origin in viewport space
  void SetNormalizedAxis(int axis, float value);
  bool CanDrag() const;
  void NotifyIfChanged();
  void ApplyWheel();

  Ref<Object> viewport_, content_;
  bool dragging_ = false;
  int dragPointer_ = -1;
  glm::vec2 pointerStart_{0.f};
  glm::vec2 contentStart_{0.f};
  glm::vec2 velocity_{0.f};
  glm::vec2 prevPosition_{0.f};
  glm::vec2 lastNotified_{0.f};
  bool notifiedOnce_ = false;
};

}  // namespace eng
