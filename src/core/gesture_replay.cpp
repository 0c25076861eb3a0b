// Gesture replay: script events through the board's input handlers, with frames in between.
#include <cmath>

#include "core/board.h"
#include "core/board_keyboard.h"
#include "core/gesture_script.h"
#include "engine/screen.h"
#include "engine/ui/pointer_event.h"

eng::PointerEventData GesturePointer(Board& board, int32_t cell) {
  eng::PointerEventData data;
  if (cell == GestureEvent::kNothing) return data;
  eng::Object* hit = board.object();
  glm::vec3 world = board.transform().position();
  if (cell != GestureEvent::kBoard) {
    if (cell < 0 || static_cast<size_t>(cell) >= board.cells.size())
      throw std::out_of_range("gesture on cell " + std::to_string(cell) + ", but the board has " +
                              std::to_string(board.cells.size()) + " cells");
    hit = board.cells[static_cast<size_t>(cell)]->object();
    world = hit->transform().position();
  }
  data.hitObject = hit->ref();
  data.position = data.pressPosition = eng::Screen::WorldToScreen(glm::vec2(world));
  data.pressed = true;
  return data;
}

void DispatchGesture(Board& board, const GestureEvent& e, const StepFn& step, const ReplayOptions& options) {
  switch (e.kind) {
    case GestureEvent::Kind::Press:
      board.OnTouchStart(GesturePointer(board, e.cell));
      break;
    case GestureEvent::Kind::Drag: {
      eng::PointerEventData data = GesturePointer(board, e.cell);
      data.dragging = true;
      board.OnSwipe(data);
      break;
    }
    case GestureEvent::Kind::End:
      board.OnSwipeEnd(eng::PointerEventData{});
      break;
    case GestureEvent::Kind::Release:
      board.OnTouchEnd(eng::PointerEventData{});
      break;
    case GestureEvent::Kind::Key: {
      // Keys go through the board's own keyboard play; a board built without one gets one.
      BoardKeyboard* keys = board.object()->GetComponent<BoardKeyboard>();
      if (!keys) keys = board.object()->AddComponent<BoardKeyboard>();
      eng::Ref<eng::Component> alive = board.ref();
      keys->OnKey(e.key);
      if (!alive) return;  // a restart ended the board
      break;
    }
    case GestureEvent::Kind::Wait:
      if (step && options.frameSeconds > 0) {
        const auto frames = static_cast<long long>(std::ceil(e.seconds / options.frameSeconds - 1e-9));
        for (long long i = 0; i < frames; ++i) step(options.frameSeconds);
      }
      return;
  }
  if (step && options.frameBetweenEvents) step(options.frameSeconds);
}

void ReplayGestures(Board& board, const GestureScript& script, const StepFn& step, const ReplayOptions& options) {
  eng::Ref<eng::Component> alive = board.ref();
  for (size_t i = 0; i < script.events.size(); ++i) {
    // The frames in between may end the board (its scene moved on); the rest of the script is moot then.
    if (!alive) return;
    DispatchGesture(board, script.events[i], step, options);
    if (options.afterEvent) options.afterEvent(i);
  }
}
