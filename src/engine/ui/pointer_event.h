// Pointer event data handed to UI handlers, and the handler interfaces.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ref.h"

namespace eng {

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.f};       // window pixels, origin top-left, y down
  glm::vec2 pressPosition{0.f};  // where the press went down
  glm::vec2 delta{0.f};          // movement since the previous event of this pointer
  // What the raycast hit at this event. During a drag this is the object under
  // the pointer now, not the one that was pressed.
  Ref<Object> hitObject;
  Ref<Object> pressRaycast;  // what the raycast hit at the press
  Ref<Object> pressTarget;   // the object handling the press (down/up/click)
  Ref<Object> dragTarget;    // the object handling the drag
  bool pressed = false;      // the pointer is down
  bool dragging = false;     // past the drag threshold with a drag target
  bool eligibleForClick = false;

  // The current position in world units.
  glm::vec2 worldPosition() const;
};

// Built-in components implement these; the event system finds the nearest object
// (the hit object or an ancestor) with an enabled component implementing one.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Told at the press, before any movement, that it may become the drag target
// (a scroll view stops its inertia here).
class InitializePotentialDragHandler {
 public:
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
// The drag target is the nearest implementer of DragHandler.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace eng
