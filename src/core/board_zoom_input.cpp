// Which pointer does what on the board: the drawing pointer goes to the board's handlers; two fingers
// pinch and pan; the middle button and the wheel zoom and pan; a double tap resets.
#include <cmath>

#include "core/board.h"
#include "core/board_zoom.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"

namespace {

bool IsTouch(int pointerId) { return pointerId >= 1; }

void Drop(std::vector<BoardZoom::Finger>& fingers, int id) {
  std::erase_if(fingers, [id](const BoardZoom::Finger& f) { return f.id == id; });
}

}  // namespace

BoardZoom::Finger* BoardZoom::FindFinger(int id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

// Scripts hand pointers straight to the board: only one the event system knew can be lost.
static bool Lost(int id, bool tracked) { return tracked && !eng::EventSystem::Pointer(id); }

void BoardZoom::ForgetLost() {
  if (drawId_ >= 0 && Lost(drawId_, drawTracked_)) {
    drawId_ = -1;
    holding_ = false;
  }
  std::erase_if(fingers_, [](const Finger& f) { return Lost(f.id, f.tracked); });
}

bool BoardZoom::Draws(int pointerId) const {
  // The mouse (and a script, which speaks for it) always reaches the board; a finger only while it
  // is the one drawing, so a second finger set down beside a path being drawn does nothing.
  return !IsTouch(pointerId) || pointerId == drawId_;
}

void BoardZoom::Deliver() {
  if (!holding_) return;
  holding_ = false;
  if (Board* b = board()) b->OnTouchStart(held_);
}

void BoardZoom::OnPointerDown(const eng::PointerEventData& e) {
  Board* b = board();
  if (!b) return;
  ForgetLost();
  const bool tracked = eng::EventSystem::Pointer(e.pointerId) != nullptr;
  if (!fingers_.empty()) {
    // A third finger joins nothing; a second one after the first lifted carries the pinch on.
    if (fingers_.size() == 1 && IsTouch(e.pointerId) && !FindFinger(e.pointerId))
      fingers_.push_back({e.pointerId, e.position, tracked});
    return;
  }
  if (IsTouch(e.pointerId) && drawId_ >= 0 && drawId_ != e.pointerId && IsTouch(drawId_)) {
    // A second finger: a pinch, unless the first one is already drawing a path, which it finishes.
    if (holding_ || b->activePair == 0) StartPinch(e);
    return;
  }
  drawId_ = e.pointerId;
  drawTracked_ = tracked;
  pressId_ = e.pointerId;
  pressAt_ = e.position;
  pressTime_ = eng::Time::realtimeExact();
  pressMoved_ = false;
  // A finger waits a moment for a second one; the mouse and scripted presses draw at once.
  if (IsTouch(e.pointerId) && !Frozen()) {
    holding_ = true;
    held_ = e;
    heldSince_ = eng::Time::realtimeExact();
    return;
  }
  b->OnTouchStart(e);
}

void BoardZoom::StartPinch(const eng::PointerEventData& second) {
  Board* b = board();
  const int first = drawId_;
  const bool firstTracked = drawTracked_;
  if (holding_) {
    // The waiting press never reaches the board.
    holding_ = false;
  } else if (b) {
    b->OnTouchEnd(second);  // the first finger's press feedback ends; it drew nothing
  }
  drawId_ = -1;
  pressId_ = -1;
  lastTap_ = false;
  fingers_ = {{first, pressAt_, firstTracked},
              {second.pointerId, second.position, eng::EventSystem::Pointer(second.pointerId) != nullptr}};
  if (const eng::PointerEventData* now = eng::EventSystem::Pointer(first)) fingers_[0].at = now->position;
}

void BoardZoom::MovePinch(int id, glm::vec2 at) {
  Finger* f = FindFinger(id);
  if (!f) return;
  const glm::vec2 before = f->at;
  if (fingers_.size() < 2) {
    // One finger left of a pinch pans.
    f->at = at;
    PanByPixels(at - before);
    return;
  }
  const Finger& other = fingers_[0].id == id ? fingers_[1] : fingers_[0];
  const glm::vec2 fromCentre = (before + other.at) * 0.5f, toCentre = (at + other.at) * 0.5f;
  const float fromSpread = glm::length(before - other.at), toSpread = glm::length(at - other.at);
  f->at = at;
  if (fromSpread < 1.f || toSpread < 1.f) return;
  // Zoom about where the fingers were, then follow their centre.
  ZoomAt(zoom_ * toSpread / fromSpread, fromCentre);
  PanByPixels(toCentre - fromCentre);
}

void BoardZoom::OnDrag(const eng::PointerEventData& e) {
  if (FindFinger(e.pointerId)) {
    if (!Frozen()) MovePinch(e.pointerId, e.position);
    return;
  }
  if (!Draws(e.pointerId)) return;
  if (e.pointerId == pressId_) pressMoved_ = true;
  // A waiting finger that moves is drawing: it reaches the board before its first step.
  if (holding_ && e.pointerId == drawId_) Deliver();
  if (Board* b = board()) b->OnSwipe(e);
}

void BoardZoom::OnEndDrag(const eng::PointerEventData& e) {
  if (FindFinger(e.pointerId)) {
    Drop(fingers_, e.pointerId);
    return;
  }
  if (!Draws(e.pointerId)) return;
  if (e.pointerId == drawId_) drawId_ = -1;
  if (Board* b = board()) b->OnSwipeEnd(e);
}

void BoardZoom::OnPointerUp(const eng::PointerEventData& e) {
  if (FindFinger(e.pointerId)) {
    // A finger that never dragged gets no drag end.
    if (!e.dragging) Drop(fingers_, e.pointerId);
    return;
  }
  if (!Draws(e.pointerId)) return;
  // A quick tap: its press reaches the board now, then its release.
  if (holding_ && e.pointerId == drawId_) Deliver();
  if (e.pointerId == drawId_ && !e.dragging) drawId_ = -1;
  if (e.pointerId == pressId_) NoteTap(e);
  if (Board* b = board()) b->OnTouchEnd(e);
}

void BoardZoom::NoteTap(const eng::PointerEventData&) {
  pressId_ = -1;
  if (pressMoved_) {
    lastTap_ = false;
    return;
  }
  const bool second = lastTap_ && pressTime_ - lastTapTime_ <= kDoubleTapSeconds &&
                      glm::length(pressAt_ - lastTapAt_) <= kDoubleTapPixels;
  if (second) {
    lastTap_ = false;
    Reset(true);
    return;
  }
  lastTap_ = true;
  lastTapAt_ = pressAt_;
  lastTapTime_ = pressTime_;
}

bool BoardZoom::OnWheel(float notches, eng::Modifiers modifiers, glm::vec2 screenPx) {
  if (Frozen() || notches == 0.f) return false;
  if (modifiers.ctrl) {
    const float before = zoom_;
    ZoomAt(zoom_ * std::pow(kWheelStep, notches), screenPx);
    return zoom_ != before;
  }
  if (!zoomed() || modifiers.alt) return false;
  // Away from the user shows what is above (or, with Shift, to the left).
  const glm::vec2 before = pan_;
  PanByPixels(modifiers.shift ? glm::vec2(notches * kWheelPanPixels, 0.f) : glm::vec2(0.f, notches * kWheelPanPixels));
  return pan_ != before;
}

void BoardZoom::OnMiddle(eng::PointerEvent::Type type, glm::vec2 screenPx) {
  switch (type) {
    case eng::PointerEvent::Type::Down:
      middle_ = !Frozen() && Over(screenPx);
      middleAt_ = screenPx;
      break;
    case eng::PointerEvent::Type::Move:
      if (!middle_) break;
      PanByPixels(screenPx - middleAt_);
      middleAt_ = screenPx;
      break;
    case eng::PointerEvent::Type::Up:
      if (middle_) PanByPixels(screenPx - middleAt_);
      middle_ = false;
      break;
  }
}
