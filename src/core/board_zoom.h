// Zoom and pan of the board for big boards on small windows, and the routing of the board's pointers:
// one finger or the left button draws, two fingers pinch and pan, the middle button pans, Ctrl + wheel
// zooms about the mouse, a double tap resets.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/pointer_event.h"

class Board;

class BoardZoom : public eng::Component {
 public:
  // Zoom per wheel notch with Ctrl held.
  static constexpr float kWheelStep = 1.25f;
  // Window pixels a plain wheel notch pans a zoomed board.
  static constexpr float kWheelPanPixels = 48.f;
  // The deepest zoom is at least this, more on a dense board until a cell is a fingertip wide.
  static constexpr float kMaxZoomFloor = 3.f;
  static constexpr float kMaxZoomCeiling = 8.f;
  static constexpr float kFingertipMillimetres = 9.f;
  // A touch press waits this long for a second finger before it reaches the board, unless it
  // moves or lifts first; with a second finger in time it is a pinch and never touched the board.
  static constexpr double kSecondFingerSeconds = 0.12;
  // Two taps this close in time and place are a double tap.
  static constexpr double kDoubleTapSeconds = 0.35;
  static constexpr float kDoubleTapPixels = 40.f;
  // The view clips this far past the grid: the frame's visible lip, so a zoomed board stays inside
  // where the frame was and never under the read-outs above it.
  static constexpr float kViewMargin = 10.f;
  // How long the reset glides back to the whole board.
  static constexpr float kResetSeconds = 0.2f;

  // 1 shows the whole board.
  float zoom() const { return zoom_; }
  // Where the board's centre sits from the view's centre, in the view's units.
  glm::vec2 pan() const { return pan_; }
  bool zoomed() const { return zoom_ > 1.0001f; }
  float maxZoom() const;
  // How far the pan may go at this zoom on each axis: the board's framed square always covers the view.
  glm::vec2 PanLimit(float zoom) const;
  // The object that clips the zoomed board to where the whole board sits (made at the first zoom).
  eng::Object* view() const { return view_.get(); }

  // Zoom to `zoom` (clamped), keeping the board point under the window point `screenPx` there.
  void ZoomAt(float zoom, glm::vec2 screenPx);
  // Moves the board by window pixels (y down).
  void PanByPixels(glm::vec2 delta);
  // Back to the whole board, at once or gliding.
  void Reset(bool glide);
  // The least pan that brings a cell wholly into view (the keyboard cursor follows with it).
  void Reveal(int32_t cell);
  // The window point of the view's centre (where the whole board is centred).
  glm::vec2 ViewCentreOnScreen() const;
  // True when `screenPx` is over this board, with nothing on top of it.
  bool Over(glm::vec2 screenPx) const;

  // The board's pointer events, bound by its template; the board's handlers get what draws.
  void OnPointerDown(const eng::PointerEventData& e);
  void OnDrag(const eng::PointerEventData& e);
  void OnEndDrag(const eng::PointerEventData& e);
  void OnPointerUp(const eng::PointerEventData& e);
  // A wheel movement at a window point: with Ctrl it zooms there; plain it pans a zoomed board up
  // and down, with Shift sideways. True when it did something.
  bool OnWheel(float notches, eng::Modifiers modifiers, glm::vec2 screenPx);
  // A middle-button event at a window point: a drag that starts over the board pans it.
  void OnMiddle(eng::PointerEvent::Type type, glm::vec2 screenPx);

  // Reads the wheel and the middle button from the input, hands a waiting touch press on, glides.
  void Update() override;
  void OnDestroy() override;

  struct Finger {
    int id;
    glm::vec2 at;
    bool tracked = false;  // the event system knew it at its press
  };

 private:
  Board* board() const;
  bool Draws(int pointerId) const;
  bool Frozen() const;
  eng::Object* EnsureView();
  glm::vec2 ToView(glm::vec2 screenPx) const;
  void Set(float zoom, glm::vec2 pan);
  void Apply();
  void Deliver();
  void StartPinch(const eng::PointerEventData& second);
  Finger* FindFinger(int id);
  void MovePinch(int id, glm::vec2 at);
  void NoteTap(const eng::PointerEventData& e);
  // Forgets pointers the event system dropped without a release (a finger lost with the window's focus).
  void ForgetLost();

  float zoom_ = 1.f;
  glm::vec2 pan_{0.f};
  eng::Ref<eng::Object> view_;
  glm::vec3 baseScale_{1.f};
  glm::vec3 basePosition_{0.f};
  // Gliding back: from this state to the whole board.
  float glideZoom_ = 1.f;
  glm::vec2 glidePan_{0.f};
  float glideLeft_ = 0.f;
  bool resetAtFinish_ = false;
  bool released_ = false;  // no more touches: nothing is clipped

  // The pointer drawing on the board, -1 for none; a touch press waiting for a second finger.
  int drawId_ = -1;
  bool drawTracked_ = false;
  bool holding_ = false;
  eng::PointerEventData held_;
  double heldSince_ = 0;
  // Fingers of a pinch; they never draw until lifted.
  std::vector<Finger> fingers_;
  // The middle-button pan.
  bool middle_ = false;
  glm::vec2 middleAt_{0.f};
  // The press under way (did it move?) and the last tap.
  int pressId_ = -1;
  glm::vec2 pressAt_{0.f};
  double pressTime_ = 0;
  bool pressMoved_ = false;
  bool lastTap_ = false;
  glm::vec2 lastTapAt_{0.f};
  double lastTapTime_ = 0;
};
