// Pointer handlers bound as plain functions (the board binds its input through this).
#pragma once

#include <functional>

#include "engine/ui/pointer_event.h"

namespace eng {

// Only the slots that are set take part: an EventTrigger with just onPointerClick
// does not swallow the drags meant for a scroll view above it. It is a drag
// target when any of the three drag slots is set.
class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
 public:
  using Slot = std::function<void(PointerEventData&)>;
  Slot onPointerDown, onPointerUp, onPointerClick, onBeginDrag, onDrag, onEndDrag;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  bool handlesDrag() const { return onBeginDrag || onDrag || onEndDrag; }
};

}  // namespace eng
