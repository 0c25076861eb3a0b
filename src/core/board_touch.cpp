// Press and release: starting a gesture on a pair and ending its visual feedback.
#include "core/board.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

void Board::ClearWarnings() {
  for (auto& w : warningObjs)
    if (w) eng::Destroy(w.get());
  warningObjs.clear();
}

void Board::OnTouchStart(const eng::PointerEventData& e) {
  if (Frozen()) return;
  // A press that hits nothing only ends the idle state; warnings stay, because Press is not
  // reached.
  if (!e.hitObject.get()) {
    if (onIdleStatusChanged) onIdleStatusChanged(false);
    return;
  }
  // A hit on something other than a cell passes -1, and Press still clears the warnings before
  // asking the model.
  Press(CellIndexOf(e), eng::ScreenToLocalPoint(transform(), e.position));
}

void Board::Press(int32_t cell, glm::vec2 at) {
  if (Frozen()) return;
  if (onIdleStatusChanged) onIdleStatusChanged(false);
  // Any hit, a cell or not, takes the warnings away.
  ClearWarnings();

  const BoardChange& change = session_.Press(cell);
  if (!change.accepted) return;
  Mirror(change);
  const int32_t pair = change.pressedPair;
  PlayLinkSound(change);
  if (change.touchBurst >= 0) cells[static_cast<size_t>(change.touchBurst)]->PlayTouchEffect();
  // Pair numbers start at 1 and lines at 0, so pair 3 reads lines[2].
  const auto& line = stage_.lines[static_cast<size_t>(pair) - 1];
  for (int32_t end : {line.front(), line.back()}) {
    Cell* point = cells[static_cast<size_t>(end)];
    point->PlayTouchEffectLoop();
    // Remembered so that Lift stops the loops on exactly these cells.
    effectCells.push_back(point);
  }

  if (fingerCircle) {
    fingerCircle->color = cells[static_cast<size_t>(line.front())]->PairColor(pair).WithAlpha(0.5f);
    fingerCircle->object()->SetActive(true);
    fingerCircle->transform().SetLocalPosition({at, 0.f});
    fingerCircle->object()->SetAsLastSibling();
  }
}

void Board::OnTouchEnd(const eng::PointerEventData&) { Lift(); }

// Ends only the visual feedback; the move itself is committed by Release, which the keyboard calls
// just before this. Emptying the list means a second call finds no loops left to stop.
void Board::Lift() {
  if (fingerCircle) fingerCircle->object()->SetActive(false);
  for (Cell* c : effectCells) c->StopTouchEffectLoop();
  effectCells.clear();
}
