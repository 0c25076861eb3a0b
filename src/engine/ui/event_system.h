// The UI event system: turns the frame's pointer events into handler calls.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/pointer_event.h"

namespace eng {

class Graphic;

// Runs in the frame's input step. For each pointer event, the hit object is the
// topmost (last drawn) active raycast-target Graphic containing the point; see
// docs/ui.md for the rule and the event order.
class EventSystem {
 public:
  // Registers the input step on the current world and forgets pointer state.
  // Call again after every World::Reset().
  static void Install();
  // Movement in window pixels before a press becomes a drag (default 10).
  static void SetDragThreshold(float pixels);
  static float dragThreshold();
  // The object under a window-pixel point, or null.
  static Object* Raycast(glm::vec2 screenPx);
  static Graphic* RaycastGraphic(glm::vec2 screenPx);
  // Handles this frame's pointer events (what the input step runs).
  static void Process();
  // State of a pointer that is currently down, or null.
  static const PointerEventData* Pointer(int pointerId);
  // Cancels every press and drag in progress (drag end is still sent).
  static void CancelAll();
};

// A window-pixel point in the local space of `rect` (the space of rect.rect()).
glm::vec2 ScreenToLocalPoint(const Transform& rect, glm::vec2 screenPx);

}  // namespace eng
