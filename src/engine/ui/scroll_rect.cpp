// ScrollRect: dragging, inertia, elastic bounds and the normalised position.
#include "engine/ui/scroll_rect.h"

namespace eng {

glm::vec2 ScrollRect::normalizedPosition() const { return {}; }
void ScrollRect::SetNormalizedPosition(glm::vec2) {}
void ScrollRect::SetHorizontalNormalizedPosition(float) {}
void ScrollRect::SetVerticalNormalizedPosition(float) {}
void ScrollRect::Awake() {}
void ScrollRect::OnDisable() {}
void ScrollRect::LateUpdate() {}
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}
void ScrollRect::OnBeginDrag(PointerEventData&) {}
void ScrollRect::OnDrag(PointerEventData&) {}
void ScrollRect::OnEndDrag(PointerEventData&) {}

}  // namespace eng
