// Input queue: the backend pushes pointer and key events between frames; the
// frame loop hands them out in its input step.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace eng {

enum class Key { Back, Space, Enter, Left, Right, Up, Down, PageUp, PageDown, Home, End, H, R };

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;
  glm::vec2 screen{0.f};  // window pixels, origin top-left, y down
};

class Input {
 public:
  static void PushPointer(const PointerEvent& e);
  static void PushKeyDown(Key key);
  static void PushKeyUp(Key key);
  // True during the frame in which the key went down.
  static bool GetKeyDown(Key key);
  // True during the frame in which the key was released (the back key acts on release).
  static bool GetKeyUp(Key key);
  // While captured, keys reach only GetCapturedKeyDown/Up: a full-screen overlay that covers
  // the game (an ad) answers the back key, and the scene and popups below never hear it.
  static void SetKeysCaptured(bool captured) { captured_ = captured; }
  static bool keysCaptured() { return captured_; }
  static bool GetCapturedKeyDown(Key key);
  static bool GetCapturedKeyUp(Key key);
  static glm::vec2 pointerPosition() { return pointer_; }
  // Mouse wheel notches: positive away from the user (up). Summed over the frame.
  static void PushWheel(float notches);
  static float wheelDelta() { return wheelFrame_; }

  // Frame loop only: moves the queue into this frame's view.
  static void BeginFrame();
  // The pointer events of this frame, in order (the UI event system consumes them).
  static const std::vector<PointerEvent>& framePointerEvents() { return frame_; }
  static void Reset();

 private:
  static inline std::vector<PointerEvent> queue_, frame_;
  static inline std::vector<Key> keyQueue_, keysDown_, keyUpQueue_, keysUp_, capturedDown_, capturedUp_;
  static inline bool captured_ = false;
  static inline glm::vec2 pointer_{0.f};
  static inline float wheelQueue_ = 0.f, wheelFrame_ = 0.f;
};

}  // namespace eng
