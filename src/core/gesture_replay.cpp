// Gesture replay: script events through the board's input handlers, with frames in between.
#include <cmath>

#include "core/board.h"
#include "core/board_keyboard.h"
#include "core/board_zoom.h"
#include "core/gesture_script.h"
#include "engine/screen.h"
#include "engine/ui/pointer_event.h"

// Turns scripted gestures into the pointer, wheel and key calls a player would cause, and runs
// frames between them through the caller's step function. Text is parsed into events, each event
// is dispatched in order, and pointer events go through BoardZoom, which decides what reaches the
// board. A cell index becomes a pointer at that cell's current screen position, so earlier zooms
// and pans are taken into account. Faults come back as text and an empty string means success; the
// first fault ends the replay.
Result<eng::PointerEventData> GesturePointer(Board& board, int32_t cell) {
  eng::PointerEventData data;
  if (cell == GestureEvent::kNothing) return data;
  eng::Object* hit = board.object();
  glm::vec3 world = board.transform().position();
  if (cell != GestureEvent::kBoard) {
    if (cell < 0 || static_cast<size_t>(cell) >= board.cells.size())
      return Result<eng::PointerEventData>::Fail("gesture on cell " + std::to_string(cell) + ", but the board has " +
                                                 std::to_string(board.cells.size()) + " cells");
    hit = board.cells[static_cast<size_t>(cell)]->object();
    world = hit->transform().position();
  }
  data.hitObject = hit->ref();
  data.position = data.pressPosition = eng::Screen::WorldToScreen(glm::vec2(world));
  data.pressed = true;
  return data;
}

namespace {

// Where a view command acts: a cell's centre on screen, or the view's centre.
Result<glm::vec2> ViewPoint(Board& board, BoardZoom& zoom, int32_t cell) {
  // The whole board means the view's centre here, which stays put while the board's own centre
  // moves with the pan.
  if (cell == GestureEvent::kBoard) return zoom.ViewCentreOnScreen();
  Result<eng::PointerEventData> data = GesturePointer(board, cell);
  if (!data) return Result<glm::vec2>::Fail(data.error());
  return data->position;
}

// A missing BoardZoom is added on first use, so the reference is always valid and later events
// find the same zoom state.
BoardZoom& ZoomOf(Board& board) {
  BoardZoom* zoom = board.object()->GetComponent<BoardZoom>();
  return zoom ? *zoom : *board.object()->AddComponent<BoardZoom>();
}

// Two fingers (pointers 1 and 2) about a point, spread from 100 pixels by the factor in five moves, as
// the event system would hand them to the board once each passed the drag threshold.
std::string Pinch(Board& board, BoardZoom& zoom, const GestureEvent& e, const StepFn& step,
                  const ReplayOptions& options) {
  const Result<glm::vec2> at = ViewPoint(board, zoom, e.cell);
  if (!at) return at.error();
  const glm::vec2 centre = *at;
  constexpr float kSpread = 100.f;
  constexpr int kMoves = 5;
  eng::PointerEventData fingers[2];
  auto place = [&](float spread) {
    for (int i = 0; i < 2; ++i) {
      const glm::vec2 at = centre + glm::vec2((i == 0 ? -0.5f : 0.5f) * spread, 0.f);
      // The delta needs the old position, so it is taken before the position is overwritten.
      fingers[i].delta = at - fingers[i].position;
      fingers[i].position = at;
    }
  };
  place(kSpread);
  for (int i = 0; i < 2; ++i) {
    fingers[i].pointerId = i + 1;
    fingers[i].pressPosition = fingers[i].position;
    fingers[i].pressed = true;
    fingers[i].hitObject = board.object()->ref();
    // No frame runs between the two presses, so the second arrives while BoardZoom still holds the
    // first back and the pair becomes a pinch, not a drawn path.
    zoom.OnPointerDown(fingers[i]);
  }
  for (int k = 1; k <= kMoves; ++k) {
    // With a value of 2 the spread goes 120, 140, 160, 180, 200.
    place(kSpread * static_cast<float>(1.0 + (e.value - 1.0) * k / kMoves));
    for (auto& f : fingers) {
      f.dragging = true;
      // The fingers move one after the other, and BoardZoom multiplies the ratios: 100 to 110 to
      // 120 pixels still zooms by 1.2, and the centre's shift of -5 is undone by the second
      // finger's +5.
      zoom.OnDrag(f);
    }
    if (step && options.frameBetweenEvents) step(options.frameSeconds);
  }
  for (auto& f : fingers) {
    f.pressed = false;
    zoom.OnPointerUp(f);
    // With dragging set, the release leaves the finger in the pinch; this call is what removes it.
    zoom.OnEndDrag(f);
  }
  return {};
}

}  // namespace

std::string DispatchGesture(Board& board, const GestureEvent& e, const StepFn& step, const ReplayOptions& options) {
  switch (e.kind) {
    case GestureEvent::Kind::Press: {
      Result<eng::PointerEventData> data = GesturePointer(board, e.cell);
      if (!data) return data.error();
      ZoomOf(board).OnPointerDown(*data);
      break;
    }
    case GestureEvent::Kind::Drag: {
      Result<eng::PointerEventData> data = GesturePointer(board, e.cell);
      if (!data) return data.error();
      data->dragging = true;
      ZoomOf(board).OnDrag(*data);
      break;
    }
    case GestureEvent::Kind::End:
      // A default event carries the same pointer id that GesturePointer leaves in a press, so it
      // ends that press.
      ZoomOf(board).OnEndDrag(eng::PointerEventData{});
      break;
    case GestureEvent::Kind::Release:
      ZoomOf(board).OnPointerUp(eng::PointerEventData{});
      break;
    case GestureEvent::Kind::Key: {
      // Keys go through the board's own keyboard play; a board built without one gets one.
      BoardKeyboard* keys = board.object()->GetComponent<BoardKeyboard>();
      if (!keys) keys = board.object()->AddComponent<BoardKeyboard>();
      // Taken before the key is handled, because afterwards the board may no longer exist to take
      // it from.
      eng::Ref<eng::Component> alive = board.ref();
      keys->OnKey(e.key, e.modifiers);
      if (!alive) return {};  // a restart ended the board
      break;
    }
    case GestureEvent::Kind::Zoom: {
      BoardZoom& zoom = ZoomOf(board);
      const Result<glm::vec2> at = ViewPoint(board, zoom, e.cell);
      if (!at) return at.error();
      // The value is an absolute zoom, clamped by ZoomAt, while a pinch's value multiplies the
      // current zoom.
      zoom.ZoomAt(static_cast<float>(e.value), *at);
      break;
    }
    case GestureEvent::Kind::Pan: {
      BoardZoom& zoom = ZoomOf(board);
      const glm::vec2 from = zoom.ViewCentreOnScreen();
      zoom.OnMiddle(eng::PointerEvent::Type::Down, from);
      zoom.OnMiddle(eng::PointerEvent::Type::Move,
                    from + glm::vec2(static_cast<float>(e.dx), static_cast<float>(e.dy)));
      // Releasing at the point of the move adds no further pan.
      zoom.OnMiddle(eng::PointerEvent::Type::Up, from + glm::vec2(static_cast<float>(e.dx), static_cast<float>(e.dy)));
      break;
    }
    case GestureEvent::Kind::Wheel: {
      BoardZoom& zoom = ZoomOf(board);
      const Result<glm::vec2> at = ViewPoint(board, zoom, e.cell);
      if (!at) return at.error();
      zoom.OnWheel(static_cast<float>(e.value), e.modifiers, *at);
      break;
    }
    case GestureEvent::Kind::Pinch:
      if (std::string fault = Pinch(board, ZoomOf(board), e, step, options); !fault.empty()) return fault;
      break;
    case GestureEvent::Kind::Wait:
      if (step && options.frameSeconds > 0) {
        // The small tolerance absorbs rounding: a quotient of 7.0000000001 gives 7 frames, while
        // 7.2 gives 8.
        const auto frames = static_cast<long long>(std::ceil(e.seconds / options.frameSeconds - 1e-9));
        for (long long i = 0; i < frames; ++i) step(options.frameSeconds);
      }
      // Returns early so that a wait doesn't get the extra frame that follows other events.
      return {};
  }
  if (step && options.frameBetweenEvents) step(options.frameSeconds);
  return {};
}

std::string ReplayGestures(Board& board, const GestureScript& script, const StepFn& step,
                           const ReplayOptions& options) {
  eng::Ref<eng::Component> alive = board.ref();
  for (size_t i = 0; i < script.events.size(); ++i) {
    // The frames in between may end the board (its scene moved on); the rest of the script is moot then.
    if (!alive) return {};
    if (std::string fault = DispatchGesture(board, script.events[i], step, options); !fault.empty()) return fault;
    // Runs after the event's own frames, so the board may already be gone by now.
    if (options.afterEvent) options.afterEvent(i);
  }
  return {};
}

std::string ReplayGestureText(Board& board, std::string_view text, const StepFn& step, const ReplayOptions& options) {
  const GestureScriptResult script = ParseGestureScript(text);
  // A script that doesn't parse is rejected before any of its events touches the board.
  if (!script) return script.error().message;
  return ReplayGestures(board, *script, step, options);
}
