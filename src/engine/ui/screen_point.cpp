// Window pixels to a transform's local space.
#include "engine/screen.h"
#include "engine/ui/event_system.h"

namespace eng {

glm::vec2 ScreenToLocalPoint(const Transform& rect, glm::vec2 screenPx) {
  glm::vec2 world = Screen::ScreenToWorld(screenPx);
  return glm::vec2(rect.InverseTransformPoint({world, 0.f}));
}

glm::vec2 PointerEventData::worldPosition() const { return Screen::ScreenToWorld(position); }

}  // namespace eng
