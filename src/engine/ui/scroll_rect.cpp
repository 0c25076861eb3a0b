// ScrollRect: dragging, inertia, elastic bounds and the normalised position.
#include "engine/pacing.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/smooth_damp.h"

namespace eng {

// Scrolls a content object inside a viewport, measuring in the viewport's local space. Pointer
// handlers place the content directly during a drag; LateUpdate then applies the wheel, springs it
// back or lets it coast, samples the drag speed and reports a changed position. Each move ends in
// MoveContent, while velocity_ and prevPosition_ carry the speed between frames. The bounds and
// position helpers use content_ unchecked, so callers test it first.
void ScrollRect::SetViewport(Object* viewport) {
  viewport_ = viewport ? viewport->ref() : Ref<Object>();
  if (viewport && !viewport->GetComponent<RectMask>()) viewport->AddComponent<RectMask>();
}

void ScrollRect::SetContent(Object* content) {
  content_ = content ? content->ref() : Ref<Object>();
  if (!viewport_) SetViewport(object());
  prevPosition_ = content ? ContentPosition() : glm::vec2(0.f);
  velocity_ = glm::vec2(0.f);
}

Transform& ScrollRect::View() const { return viewport_ ? viewport_->transform() : transform(); }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Rect r = View().rect();
  return {r.min(), r.max()};
}

// The content's rect in viewport space; content smaller than the view counts as
// view-sized, placed by its pivot, so it settles where its pivot says.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
  const Transform& c = content_->transform();
  const glm::mat4 toView = glm::inverse(View().WorldMatrix()) * c.WorldMatrix();
  const Rect r = c.rect();
  Bounds b{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
  for (glm::vec2 p : {r.min(), glm::vec2(r.x + r.width, r.y), r.max(), glm::vec2(r.x, r.y + r.height)}) {
    glm::vec2 v(toView * glm::vec4(p, 0.f, 1.f));
    b.min = glm::min(b.min, v);
    b.max = glm::max(b.max, v);
  }
  const Bounds view = ViewBounds();
  glm::vec2 size = b.size(), centre = (b.min + b.max) * 0.5f;
  const glm::vec2 excess = view.size() - size;
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      // The added size goes to the side away from the pivot. With a view 100 tall, content 60 tall
      // and pivot y 1, the excess is 40 and the centre drops by 20, so the top edge stays put.
      centre[a] -= excess[a] * (c.pivot[a] - 0.5f);
      size[a] = view.size()[a];
    }
  return {centre - size * 0.5f, centre + size * 0.5f};
}

glm::vec2 ScrollRect::ContentPosition() const {
  const glm::vec3 world = content_->transform().position();
  return glm::vec2(View().InverseTransformPoint(world));
}

void ScrollRect::MoveContent(glm::vec2 viewDelta) {
  if (viewDelta == glm::vec2(0.f)) return;
  Transform& c = content_->transform();
  // A w of 0 makes this a direction, so translation does not apply. It then goes from world into
  // the parent's space, where anchored positions add up.
  glm::vec4 d = View().WorldMatrix() * glm::vec4(viewDelta, 0.f, 0.f);
  if (const Transform* p = c.parent()) d = glm::inverse(p->WorldMatrix()) * d;
  c.SetAnchoredPosition(c.anchoredPosition() + glm::vec2(d));
}

// How far the content must move (viewport space) to be back inside the bounds
// after moving by `delta`.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0.f);
  if (movementType == Movement::Unrestricted) return offset;
  const Bounds view = ViewBounds(), cb = ContentBounds();
  const bool axis[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axis[a]) continue;
    // A negative minOffset is a gap at the low edge, a positive maxOffset one at the high edge.
    // With a view of 0..100 and content that would reach 10..160, minOffset is -10, and adding it
    // closes the gap.
    const float minOffset = view.min[a] - (cb.min[a] + delta[a]);
    const float maxOffset = view.max[a] - (cb.max[a] + delta[a]);
    // Horizontal content starts at its left edge, vertical at its top.
    if (a == 0) {
      if (minOffset < -0.001f)
        offset[a] = minOffset;
      else if (maxOffset > 0.001f)
        offset[a] = maxOffset;
    } else {
      if (maxOffset > 0.001f)
        offset[a] = maxOffset;
      else if (minOffset < -0.001f)
        offset[a] = minOffset;
    }
  }
  return offset;
}

// Resistance grows with the pull: the result keeps the sign of the stretch and nears viewSize
// without reaching it. A pull of 100 in a view of 100 gives (1 - 1/1.55) * 100, about 35.5.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.f - 1.f / (std::abs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
         (overStretching < 0 ? -1.f : 1.f);
}

glm::vec2 ScrollRect::normalizedPosition() const {
  if (!content_) return glm::vec2(0.f);
  const Bounds view = ViewBounds(), cb = ContentBounds();
  glm::vec2 n(0.f);
  for (int a = 0; a < 2; ++a) {
    // With a view of 0..100 and content at -50..250, hidden is 200 and the result 50 / 200 = 0.25.
    // Elastic pulls can take it outside 0..1.
    const float hidden = cb.size()[a] - view.size()[a];
    if (hidden <= 0.001f)
      n[a] = view.min[a] > cb.min[a] + 0.001f ? 1.f : 0.f;
    else
      n[a] = (view.min[a] - cb.min[a]) / hidden;
  }
  return n;
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
  if (!content_) return;
  // std::clamp lets NaN through, so it is replaced first; infinities become 0 as well.
  if (!std::isfinite(value)) value = 0.f;
  value = std::clamp(value, 0.f, 1.f);
  const Bounds view = ViewBounds(), cb = ContentBounds();
  const float hidden = cb.size()[axis] - view.size()[axis];
  const float wantMin = view.min[axis] - value * hidden;
  glm::vec2 delta(0.f);
  delta[axis] = wantMin - cb.min[axis];
  MoveContent(delta);
  velocity_[axis] = 0.f;
  prevPosition_ = ContentPosition();
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
  SetNormalizedAxis(0, p.x);
  SetNormalizedAxis(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedAxis(0, x); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedAxis(1, y); }

// Checked on press and at the start of a drag; OnDrag does not ask again, so clearing interactable
// midway leaves a running drag going.
bool ScrollRect::CanDrag() const {
  return content_ && interactable && isActiveAndEnabled() && GroupsAllowInteraction(object());
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  dragPointer_ = -1;
  velocity_ = glm::vec2(0.f);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  if (CanDrag()) velocity_ = glm::vec2(0.f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!CanDrag() || dragging_) return;
  dragging_ = true;
  dragPointer_ = e.pointerId;
  pointerStart_ = ScreenToLocalPoint(View(), e.position);
  contentStart_ = ContentPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.pointerId != dragPointer_ || !content_) return;
  const glm::vec2 current = ContentPosition();
  // Measured from the start of the drag and not from the last event, so the rubber resistance does
  // not build up on itself.
  glm::vec2 position = contentStart_ + (ScreenToLocalPoint(View(), e.position) - pointerStart_);
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  const glm::vec2 offset = CalculateOffset(position - current);
  position += offset;
  if (movementType == Movement::Elastic) {
    const glm::vec2 viewSize = ViewBounds().size();
    // position now sits on the edge; subtracting the signed rubber amount lets it stick out again.
    // Pulled 100 too far in a view of 100, the offset is -100 and the content ends about 35.5 past
    // the edge.
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewSize[a]);
  }
  MoveContent(position - current);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.pointerId != dragPointer_) return;
  dragging_ = false;
  dragPointer_ = -1;
}

void ScrollRect::ApplyWheel() {
  const float notches = Input::wheelDelta();
  if (wheelStep <= 0.f || notches == 0.f || !vertical || !interactable || dragging_) return;
  // Only over this view: the topmost thing under the mouse is the view or inside it.
  Object* view = View().object();
  Object* hit = EventSystem::Raycast(Input::mousePosition());
  while (hit && hit != view) hit = hit->parent();
  if (!hit) return;
  const Bounds v = ViewBounds(), c = ContentBounds();
  const float room = c.size().y - v.size().y;
  if (room <= 0.f) return;
  velocity_ = glm::vec2(0.f);
  // room turns units into the normalised range: a step of 50 with 200 hidden moves one notch by
  // 0.25.
  const float y = std::clamp(verticalNormalizedPosition() + notches * wheelStep / room, 0.f, 1.f);
  SetVerticalNormalizedPosition(y);
}

void ScrollRect::LateUpdate() {
  if (!content_) return;
  ApplyWheel();
  const float dt = Time::unscaledDeltaTime();
  const glm::vec2 current = ContentPosition();
  const glm::vec2 offset = CalculateOffset(glm::vec2(0.f));
  if (dt > 0 && !dragging_ && (offset != glm::vec2(0.f) || velocity_ != glm::vec2(0.f))) {
    glm::vec2 position = current;
    const bool axis[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
      if (!axis[a]) {
        velocity_[a] = 0;
      } else if (movementType == Movement::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        position[a] = SmoothDamp(current[a], current[a] + offset[a], speed, std::max(elasticity, 1e-4f), dt);
        velocity_[a] = std::abs(speed) < 1.f ? 0.f : speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, two
        // half-second steps keep about 0.367 each, which is 0.135 for the full second.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1.f) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == Movement::Clamped) position += CalculateOffset(position - current);
    MoveContent(position - current);
    Pacing::Animating();
  }
  if (dragging_ && inertia && dt > 0) {
    const glm::vec2 measured = (current - prevPosition_) / dt;
    // Smooths out jitter by blending in part of the measured speed: 20% at a dt of 0.02, the whole
    // of it from 0.1 upwards.
    velocity_ += (measured - velocity_) * std::min(dt * 10.f, 1.f);
  }
  prevPosition_ = ContentPosition();
  NotifyIfChanged();
}

void ScrollRect::NotifyIfChanged() {
  const glm::vec2 n = normalizedPosition();
  // The first call only records the position. Later ones compare with the last value reported, so
  // tiny drifts add up until they pass the threshold.
  if (notifiedOnce_ && glm::all(glm::lessThan(glm::abs(n - lastNotified_), glm::vec2(1e-5f)))) return;
  const bool first = !notifiedOnce_;
  notifiedOnce_ = true;
  // Stored before Invoke, because a listener may destroy this object; no member is touched
  // afterwards.
  lastNotified_ = n;
  if (!first) onValueChanged.Invoke(n);
}

}  // namespace eng
