// Drag steps: the model extends, retracts, cuts and restores (walking the cells a flick passed); the
// board draws it and sounds it.
#include "core/board.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

void Board::OnSwipe(const eng::PointerEventData& e) {
  if (Frozen()) return;
  MoveTo(CellIndexOf(e), eng::ScreenToLocalPoint(transform(), e.position));
}

void Board::MoveTo(int32_t cell, glm::vec2 at) {
  if (Frozen()) return;
  const BoardChange& change = session_.MoveTo(cell);
  // Refused only without a gesture; the finger follows every drag of one, over a cell or not.
  if (!change.accepted) return;
  if (fingerCircle) fingerCircle->transform().SetLocalPosition({at, 0.f});
  if (change.cells.empty() && change.linkTone < 0) return;
  Mirror(change);
  if (change.touchBurst >= 0) cells[static_cast<size_t>(change.touchBurst)]->PlayTouchEffect();
  PlayLinkSound(change);
}
