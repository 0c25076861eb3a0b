// Input queue: the backend pushes pointer and key events between frames; the
// frame loop hands them out in its input step.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

// Plus is '+' or '=' (the same key unshifted) or the keypad's; Zero is '0' on either.
// Enter is either Return or the keypad's Enter; Back is Escape (or a phone's back button). Z and Y are
// read with the modifiers held (Ctrl+Z undoes). Backspace takes back a typed character; Paste is Ctrl+V (or
// Shift+Insert): the clipboard's text is wanted.
enum class Key { Back, Space, Enter, Tab, F11, Left, Right, Up, Down, PageUp, PageDown, Home, End, H, R, Plus, Minus, Zero, Z, Y,
                 Backspace, Paste };

// Primary is the left mouse button or a finger: it presses, clicks and drags the UI. The event
// system ignores the others; a component that wants them reads framePointerEvents().
enum class PointerButton { Primary, Middle };

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;      // 0 the mouse, 1.. the fingers on the screen
  glm::vec2 screen{0.f};  // window pixels, origin top-left, y down
  PointerButton button = PointerButton::Primary;
};

// Modifier keys held down.
struct Modifiers {
  bool ctrl = false, shift = false, alt = false;
  bool any() const { return ctrl || shift || alt; }
  bool operator==(const Modifiers&) const = default;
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
  // Takes the key's press and release out of this frame: what acted on it (the top popup) is the only
  // reader that sees it.
  static void Consume(Key key);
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
  // Sideways wheel notches (a trackpad's two-finger scroll, a tilting wheel): positive to the right.
  static void PushWheelX(float notches) { wheelXQueue_ += notches; }
  static float wheelDeltaX() { return wheelXFrame_; }
  // Where the mouse is, pressed or not (window pixels); the wheel acts there.
  static void SetMousePosition(glm::vec2 screen) { mouseQueue_ = screen; }
  static glm::vec2 mousePosition() { return mouseFrame_; }
  // The modifier keys as the backend last saw them. The frame reads them as they were when its first
  // key went down, or, with no key, at its start.
  static void SetModifiers(Modifiers m) { modifiersQueue_ = m; }
  static Modifiers modifiers() { return modifiersFrame_; }

  // Typed text (UTF-8) as the platform's text input gives it, apart from the keys above.
  static void PushText(const std::string& text) { textQueue_ += text; }
  // What was typed during this frame.
  static const std::string& frameText() { return textFrame_; }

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
  static inline float wheelQueue_ = 0.f, wheelFrame_ = 0.f, wheelXQueue_ = 0.f, wheelXFrame_ = 0.f;
  static inline glm::vec2 mouseQueue_{0.f}, mouseFrame_{0.f};
  static inline Modifiers modifiersQueue_{}, modifiersFrame_{}, keyModifiersQueue_{};
  static inline std::string textQueue_, textFrame_;
};

}  // namespace eng
