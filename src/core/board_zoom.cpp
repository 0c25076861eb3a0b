// The board's view transform: zoom and pan applied to the board's own transform inside a clipping view,
// so drawing and hit testing go through the same matrices; limits, reset, and keeping a cell in view.
#include "core/board_zoom.h"

#include <algorithm>
#include <cmath>

#include "core/board.h"
#include "engine/engine.h"
#include "engine/pacing.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"

Board* BoardZoom::board() const { return object()->GetComponent<Board>(); }

bool BoardZoom::Frozen() const {
  const Board* b = board();
  return !b || b->cells.empty() || !b->host() || b->host()->IsGameFinish();
}

eng::Object* BoardZoom::EnsureView() {
  if (view_) return view_.get();
  // The view takes the board's place and size to the frame's edge, and the board moves into it unchanged.
  eng::Object* parent = object()->parent();
  eng::Transform& bt = transform();
  const int at = object()->siblingIndex();
  eng::Object* v = eng::CreateUIObject("BoardView", parent);
  eng::Transform& vt = v->transform();
  vt.anchorMin = bt.anchorMin;
  vt.anchorMax = bt.anchorMax;
  vt.pivot = bt.pivot;
  vt.sizeDelta = (bt.sizeDelta + glm::vec2(2.f * kViewMargin)) * glm::vec2(bt.localScale);
  const glm::vec3 placed = bt.localPosition();
  vt.SetLocalPosition(placed);
  v->SetSiblingIndex(at);
  auto* mask = v->AddComponent<eng::RectMask>();
  mask->SetEnabled(false);  // the whole board clips nothing: its effects may reach past the frame
  object()->SetParent(v, false);
  bt.anchorMin = bt.anchorMax = glm::vec2(0.5f);
  bt.SetLocalPosition({0.f, 0.f, 0.f});
  baseScale_ = bt.localScale;
  basePosition_ = bt.localPosition();
  view_ = v->ref();
  return v;
}

float BoardZoom::maxZoom() const {
  const Board* b = board();
  if (!b || b->cells.empty()) return kMaxZoomFloor;
  // A cell's width in window pixels at zoom 1.
  const eng::Object* v = view_ ? view_.get() : object()->parent();
  const float parentScale = v ? std::abs(v->transform().lossyScale().x) : 1.f;
  const float cellPx = Board::CellSize(b->boardSize()) * std::abs(view_ ? baseScale_.x : transform().localScale.x) *
                       parentScale * eng::Screen::scale();
  const float fingertipPx = kFingertipMillimetres / 25.4f * eng::Screen::dpi();
  if (cellPx <= 0.f) return kMaxZoomFloor;
  return std::clamp(fingertipPx / cellPx, kMaxZoomFloor, kMaxZoomCeiling);
}

glm::vec2 BoardZoom::PanLimit(float zoom) const {
  if (!view_) return glm::vec2(0.f);
  return view_->transform().size() * 0.5f * std::max(zoom - 1.f, 0.f);
}

glm::vec2 BoardZoom::ToView(glm::vec2 screenPx) const { return eng::ScreenToLocalPoint(view_->transform(), screenPx); }

glm::vec2 BoardZoom::ViewCentreOnScreen() const {
  const eng::Transform& t = view_ ? view_->transform() : transform();
  const glm::vec3 world = t.TransformPoint(glm::vec3(t.rect().center(), 0.f));
  return eng::Screen::WorldToScreen(glm::vec2(world));
}

bool BoardZoom::Over(glm::vec2 screenPx) const {
  for (eng::Object* o = eng::EventSystem::Raycast(screenPx); o; o = o->parent())
    if (o == object()) return true;
  return false;
}

void BoardZoom::Set(float zoom, glm::vec2 pan) {
  zoom_ = std::clamp(zoom, 1.f, maxZoom());
  const glm::vec2 limit = PanLimit(zoom_);
  pan_ = glm::clamp(pan, -limit, limit);
  Apply();
}

void BoardZoom::Apply() {
  if (!view_) return;
  eng::Transform& t = transform();
  t.localScale = {baseScale_.x * zoom_, baseScale_.y * zoom_, baseScale_.z};
  t.SetLocalPosition(basePosition_ + glm::vec3(pan_, 0.f));
  // The finger's circle stays the size of a finger.
  if (Board* b = board(); b && b->fingerCircle)
    b->fingerCircle->transform().localScale = {1.f / zoom_, 1.f / zoom_, 1.f};
  if (auto* mask = view_->GetComponent<eng::RectMask>()) mask->SetEnabled(zoomed() && !released_);
}

void BoardZoom::ZoomAt(float zoom, glm::vec2 screenPx) {
  if (!board() || board()->cells.empty()) return;
  EnsureView();
  glideLeft_ = 0.f;
  const float from = zoom_;
  const float to = std::clamp(zoom, 1.f, maxZoom());
  // The board point under `screenPx` stays under it: q = pan + zoom * b for the same b.
  const glm::vec2 q = ToView(screenPx);
  Set(to, q - (to / from) * (q - pan_));
}

void BoardZoom::PanByPixels(glm::vec2 delta) {
  if (!view_ || !zoomed()) return;
  glideLeft_ = 0.f;
  const glm::vec2 from = ToView(ViewCentreOnScreen());
  const glm::vec2 to = ToView(ViewCentreOnScreen() + delta);
  Set(zoom_, pan_ + (to - from));
}

void BoardZoom::Reset(bool glide) {
  if (!view_) return;
  if (glide && zoomed()) {
    glideZoom_ = zoom_;
    glidePan_ = pan_;
    glideLeft_ = kResetSeconds;
    return;
  }
  glideLeft_ = 0.f;
  Set(1.f, glm::vec2(0.f));
}

void BoardZoom::Reveal(int32_t cell) {
  const Board* b = board();
  if (!view_ || !zoomed() || !b || cell < 0 || static_cast<size_t>(cell) >= b->cells.size()) return;
  glideLeft_ = 0.f;
  const int32_t n = b->boardSize();
  const glm::vec2 centre = glm::vec2(Board::CellCenter(cell, n)) * glm::vec2(baseScale_) * zoom_;
  // Half a cell, and a quarter more so the neighbours show.
  const glm::vec2 reach = glm::abs(glm::vec2(baseScale_)) * zoom_ * Board::CellSize(n) * 0.75f;
  const glm::vec2 half = view_->transform().size() * 0.5f;
  glm::vec2 pan = pan_;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = -half[axis] + reach[axis], hi = half[axis] - reach[axis];
    const float at = pan[axis] + centre[axis];
    if (at < lo) pan[axis] += lo - at;
    if (at > hi) pan[axis] -= at - hi;
  }
  Set(zoom_, pan);
}

void BoardZoom::Update() {
  const Board* b = board();
  if (!b || b->cells.empty()) return;
  // A board that takes no more touches (the black-hole collapse) lets its cells fall out of the view.
  if (const auto* trigger = object()->GetComponent<eng::EventTrigger>(); trigger && !trigger->enabled()) {
    if (!released_) {
      released_ = true;
      Apply();
    }
    return;
  }
  // A cleared board is shown whole for its finish.
  if (b->host() && b->host()->IsGameFinish()) {
    if (!resetAtFinish_) Reset(true);
    resetAtFinish_ = true;
    middle_ = false;
    fingers_.clear();
  } else {
    resetAtFinish_ = false;
    ForgetLost();
    if (holding_ && eng::Time::realtimeExact() - heldSince_ >= kSecondFingerSeconds) Deliver();
    for (const eng::PointerEvent& e : eng::Input::framePointerEvents())
      if (e.button == eng::PointerButton::Middle) OnMiddle(e.type, e.screen);
    const float wheel = eng::Input::wheelDelta(), sideways = eng::Input::wheelDeltaX();
    if ((wheel != 0.f || sideways != 0.f) && Over(eng::Input::mousePosition())) {
      OnWheel(wheel, eng::Input::modifiers(), eng::Input::mousePosition());
      // A sideways scroll pans the other way round: to the right shows what is on the right.
      if (sideways != 0.f && !eng::Input::modifiers().ctrl) {
        eng::Modifiers across = eng::Input::modifiers();
        across.shift = true;
        OnWheel(-sideways, across, eng::Input::mousePosition());
      }
    }
  }
  if (glideLeft_ > 0.f) {
    eng::Pacing::Animating();  // the window keeps its full frame rate for the glide
    glideLeft_ = std::max(glideLeft_ - eng::Time::unscaledDeltaTime(), 0.f);
    // Out-quad towards the whole board.
    const float t = 1.f - glideLeft_ / kResetSeconds;
    const float k = 1.f - (1.f - t) * (1.f - t);
    if (glideLeft_ > 0.f)
      Set(glideZoom_ + (1.f - glideZoom_) * k, glidePan_ * (1.f - k));
    else
      Set(1.f, glm::vec2(0.f));  // exactly the whole board again
  }
}

void BoardZoom::OnDestroy() {
  // The view goes with the board it was made for.
  if (view_) eng::Destroy(view_.get());
}
