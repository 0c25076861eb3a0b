// Gesture scripts: presses, drags and releases over cell indices, and their headless replay on a board.
//
//   press 0; drag 1; drag 2; end; release     # ';' or a line break ends a command
//   wait 0.5                                  # seconds of frames
//   key right; key space                      # a key press through the board's keyboard play
//   key z ctrl; key y ctrl; key z ctrl shift  # with modifiers held: undo, redo, redo
//   zoom 2.5; zoom 2 13                       # zoom to a level about the view's centre, or a cell
//   pan 40 -20                                # a middle-button drag of window pixels
//   wheel 1 ctrl 13; wheel -2 shift           # wheel notches with modifiers, at a cell or the centre
//   pinch 1.8 13                              # two fingers about a cell (or the centre) spread by a factor
//
// press/drag take a cell index, "board" (the board between cells) or "none" (nothing hit).
// "end" is the drag end (Board::OnSwipeEnd), "release" the pointer release (Board::OnTouchEnd).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/input.h"

namespace eng {
struct PointerEventData;
}
class Board;

struct GestureEvent {
  enum class Kind { Press, Drag, End, Release, Wait, Key, Zoom, Pan, Wheel, Pinch };
  // What press and drag hit besides a cell.
  static constexpr int32_t kBoard = -1;
  static constexpr int32_t kNothing = -2;

  Kind kind = Kind::Press;
  // press, drag: a cell index, kBoard or kNothing; zoom, wheel, pinch: where (kBoard: the view's centre)
  int32_t cell = 0;
  double seconds = 0;        // wait
  eng::Key key = eng::Key::Space;  // key
  double value = 0;                // zoom: the level; wheel: notches; pinch: the spread factor
  double dx = 0, dy = 0;           // pan: window pixels
  eng::Modifiers modifiers;        // wheel, key
  int line = 0, column = 0;  // where it stood in the text (1-based; 0 when built in code)
};

struct GestureScript {
  std::vector<GestureEvent> events;
};

// A parse error: where it stood (1-based) and the message "gesture script LINE:COLUMN: what".
struct GestureScriptError {
  int line = 0, column = 0;
  std::string message;
};
GestureScriptError MakeGestureScriptError(int line, int column, const std::string& what);
using GestureScriptResult = Result<GestureScript, GestureScriptError>;

// The events of a script, or its first error.
GestureScriptResult ParseGestureScript(std::string_view text);
// The script as text that parses back to the same events, one command per line.
std::string FormatGestureScript(const GestureScript& script);
std::string FormatGestureEvent(const GestureEvent& event);

// Runs one frame of `seconds`.
using StepFn = std::function<void(double seconds)>;

struct ReplayOptions {
  double frameSeconds = 1.0 / 60.0;
  bool frameBetweenEvents = true;  // one frame after every pointer event
  // Called after every event with its position in the script.
  std::function<void(size_t index)> afterEvent;
};

// The pointer data the board would get for a press or drag over `cell` (a cell index, kBoard or kNothing);
// for a cell index the board does not have, the error "gesture on cell 9, but the board has 9 cells".
Result<eng::PointerEventData> GesturePointer(Board& board, int32_t cell);
// The script name of a key (left, right, up, down, space, enter, back, h, r, plus, minus, zero, z, y), or "".
std::string_view GestureKeyName(eng::Key key);
// Hands one event to the board (pointers through its BoardZoom, a key to its BoardKeyboard); a wait steps
// frames of options.frameSeconds through `step`. Empty, or GesturePointer's error for a cell the board
// lacks (nothing is dispatched then).
[[nodiscard]] std::string DispatchGesture(Board& board, const GestureEvent& event, const StepFn& step,
                                          const ReplayOptions& options = {});
// Replays a script on the board, stepping the frame loop between events when `step` is set. Stops at the
// first event on a cell the board lacks and returns its error; empty when the script ran out.
[[nodiscard]] std::string ReplayGestures(Board& board, const GestureScript& script, const StepFn& step,
                                         const ReplayOptions& options = {});
// ParseGestureScript, then ReplayGestures: empty, or the parse error or the replay's.
[[nodiscard]] std::string ReplayGestureText(Board& board, std::string_view text, const StepFn& step,
                                            const ReplayOptions& options = {});
