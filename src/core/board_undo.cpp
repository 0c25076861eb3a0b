// Undo and redo on the board: the session puts the drawing back, the board shows it.
#include "core/board.h"

bool Board::Undo() {
  if (Frozen()) return false;
  const BoardChange& change = session_.Undo();
  if (!change.accepted) return false;
  ShowRestored(change);
  return true;
}

bool Board::Redo() {
  if (Frozen()) return false;
  const BoardChange& change = session_.Redo();
  if (!change.accepted) return false;
  ShowRestored(change);
  return true;
}

void Board::ShowRestored(const BoardChange& change) {
  // A gesture in progress was abandoned with it.
  Lift();
  ClearWarnings();
  Mirror(change);
  host_->SetFlowCount(change.flowCount);
  if (isTutorial) ShowTutorial();
  if (onFlowCountChanged) onFlowCountChanged();
}
