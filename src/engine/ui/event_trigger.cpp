// EventTrigger: forwards each event to its slot when set.
#include "engine/ui/event_trigger.h"

namespace eng {

// Passes each pointer event on to the function bound for it and ignores the event when none is
// bound, since calling an empty std::function would throw.
void EventTrigger::OnPointerDown(PointerEventData& e) {
  if (onPointerDown) onPointerDown(e);
}
void EventTrigger::OnPointerUp(PointerEventData& e) {
  if (onPointerUp) onPointerUp(e);
}
void EventTrigger::OnPointerClick(PointerEventData& e) {
  if (onPointerClick) onPointerClick(e);
}
void EventTrigger::OnBeginDrag(PointerEventData& e) {
  if (onBeginDrag) onBeginDrag(e);
}
void EventTrigger::OnDrag(PointerEventData& e) {
  if (onDrag) onDrag(e);
}
void EventTrigger::OnEndDrag(PointerEventData& e) {
  if (onEndDrag) onEndDrag(e);
}

}  // namespace eng
