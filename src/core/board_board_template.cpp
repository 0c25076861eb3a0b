// The board template: an empty 540-unit rectangle with a hit backplate, the finger circle and the input
// bindings. The scene builds the grid on it with Board::Build(stage, host).
#include "core/board.h"
#include "core/board_keyboard.h"
#include "core/board_template_parts.h"
#include "core/board_templates.h"
#include "core/board_zoom.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"

namespace {

constexpr float kFrameMargin = Board::kFrameMargin;

// The pointer goes through the zoom, which hands what draws to the board's handlers.
template <void (BoardZoom::*Handler)(const eng::PointerEventData&)>
eng::EventTrigger::Slot Bind(BoardZoom* zoom) {
  return [ref = zoom->RefTo(zoom)](eng::PointerEventData& e) {
    if (BoardZoom* z = ref.get()) (z->*Handler)(e);
  };
}

eng::Object* BuildBoard(eng::Object* parent) {
  eng::Object* o = eng::CreateUIObject("Board", parent);
  o->transform().sizeDelta = {Board::kExtent, Board::kExtent};
  // The plate under the grid catches presses between cells, so they still reach the board.
  eng::Image* plate =
      board_parts::AddImage(o, "Backplate", "Sprites/board_frame", glm::vec2(Board::kExtent + 2.f * kFrameMargin));
  plate->type = eng::Image::Type::Sliced;
  plate->border = glm::vec4(96.f);
  plate->pixelsPerUnitMultiplier = 2.f;
  plate->raycastTarget = true;

  Board* board = o->AddComponent<Board>();
  board->fingerCircle = board_parts::AddImage(o, "FingerCircle", "Sprites/touch_effect", {150.f, 150.f});
  board->fingerCircle->object()->SetActive(false);
  // Keyboard play's cursor, hidden until a key is pressed.
  auto* keys = o->AddComponent<BoardKeyboard>();
  keys->cursor = board_parts::AddImage(o, "KeyCursor", "Sprites/key_cursor", {100.f, 100.f});
  keys->cursor->object()->SetActive(false);

  auto* zoom = o->AddComponent<BoardZoom>();
  auto* trigger = o->AddComponent<eng::EventTrigger>();
  trigger->onPointerDown = Bind<&BoardZoom::OnPointerDown>(zoom);
  trigger->onDrag = Bind<&BoardZoom::OnDrag>(zoom);
  trigger->onEndDrag = Bind<&BoardZoom::OnEndDrag>(zoom);
  trigger->onPointerUp = Bind<&BoardZoom::OnPointerUp>(zoom);
  return o;
}

}  // namespace

void RegisterBoardTemplate(const BoardTemplateSink& put) { put(BoardPrefab::GameBoard, {"Board", BuildBoard}); }
