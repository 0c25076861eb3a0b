// Screen mapping, the input queue and the current renderer.
#include <algorithm>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/screen.h"

namespace eng {

namespace {
// Returning a reference to the static pointer lets the getter and the setter share one slot. It
// stays null until SetRenderer is called, and CurrentRenderer passes that null on.
Renderer*& RendererSlot() {
  static Renderer* r = nullptr;
  return r;
}
}  // namespace

Renderer* CurrentRenderer() { return RendererSlot(); }
void SetRenderer(Renderer* renderer) { RendererSlot() = renderer; }

void Screen::Set(int width, int height, float dpi) {
  // At least 1 pixel each way keeps scale() above zero, so the divisions by it below stay finite
  // even for a 0 x 0 window.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  dpi_ = dpi > 0 ? dpi : 160.f;
}

// The smaller ratio wins, so the whole canvas fits: a 1080 x 960 window gives min(1, 0.5) = 0.5,
// and VisibleWorldRect then spans 2160 x 1920 units.
float Screen::scale() { return std::min(width_ / kReferenceWidth, height_ / kReferenceHeight); }

glm::vec2 Screen::ScreenToWorld(glm::vec2 px) {
  float s = scale();
  return {(px.x - width_ * 0.5f) / s, (height_ * 0.5f - px.y) / s};
}

glm::vec2 Screen::WorldToScreen(glm::vec2 w) {
  float s = scale();
  return {w.x * s + width_ * 0.5f, height_ * 0.5f - w.y * s};
}

Rect Screen::VisibleWorldRect() {
  float s = scale();
  float w = width_ / s, h = height_ / s;
  return {-w * 0.5f, -h * 0.5f, w, h};
}

void Input::PushPointer(const PointerEvent& e) {
  queue_.push_back(e);
  if (e.pointerId == 0) mouseQueue_ = e.screen;
}
void Input::PushKeyDown(Key key) {
  // A chord tapped within one frame (Ctrl down, Z, Ctrl up) keeps the modifiers its key went down with.
  if (keyQueue_.empty()) keyModifiersQueue_ = modifiersQueue_;
  keyQueue_.push_back(key);
}
void Input::PushKeyUp(Key key) { keyUpQueue_.push_back(key); }
void Input::PushWheel(float notches) { wheelQueue_ += notches; }
bool Input::GetKeyDown(Key key) { return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end(); }
bool Input::GetKeyUp(Key key) { return std::find(keysUp_.begin(), keysUp_.end(), key) != keysUp_.end(); }
// Removes the key from this frame's lists only; presses still queued for the next frame and the
// captured lists are untouched.
void Input::Consume(Key key) {
  std::erase(keysDown_, key);
  std::erase(keysUp_, key);
}
bool Input::GetCapturedKeyDown(Key key) {
  return std::find(capturedDown_.begin(), capturedDown_.end(), key) != capturedDown_.end();
}
bool Input::GetCapturedKeyUp(Key key) {
  return std::find(capturedUp_.begin(), capturedUp_.end(), key) != capturedUp_.end();
}

void Input::BeginFrame() {
  // Has to run before keyQueue_ is emptied below, since an empty queue means the current modifiers
  // apply.
  modifiersFrame_ = keyQueue_.empty() ? modifiersQueue_ : keyModifiersQueue_;
  frame_ = std::move(queue_);
  queue_.clear();
  keysDown_ = std::move(keyQueue_);
  keyQueue_.clear();
  keysUp_ = std::move(keyUpQueue_);
  keyUpQueue_.clear();
  wheelFrame_ = wheelQueue_;
  wheelQueue_ = 0.f;
  wheelXFrame_ = wheelXQueue_;
  wheelXQueue_ = 0.f;
  // Copied and not cleared, unlike the queues: a position holds through frames without events.
  mouseFrame_ = mouseQueue_;
  textFrame_ = std::move(textQueue_);
  textQueue_.clear();
  if (captured_) textFrame_.clear();
  // Cleared even when nothing is captured, so keys of an earlier captured frame do not linger.
  capturedDown_.clear();
  capturedUp_.clear();
  if (captured_) {
    // Swapping with the list just cleared leaves keysDown_ empty, so GetKeyDown reports nothing
    // while GetCapturedKeyDown sees the keys.
    capturedDown_.swap(keysDown_);
    capturedUp_.swap(keysUp_);
  }
  if (!frame_.empty()) pointer_ = frame_.back().screen;
}

void Input::Reset() {
  queue_.clear();
  frame_.clear();
  keyQueue_.clear();
  keysDown_.clear();
  keyUpQueue_.clear();
  keysUp_.clear();
  capturedDown_.clear();
  capturedUp_.clear();
  captured_ = false;
  pointer_ = {0.f, 0.f};
  wheelQueue_ = wheelFrame_ = wheelXQueue_ = wheelXFrame_ = 0.f;
  mouseQueue_ = mouseFrame_ = {0.f, 0.f};
  modifiersQueue_ = modifiersFrame_ = keyModifiersQueue_ = {};
  textQueue_.clear();
  textFrame_.clear();
}

}  // namespace eng
