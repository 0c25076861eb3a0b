// The view side of every event: cell states and the board's mirrored lists brought in line with the
// model after each of its changes, and the link tone.
#include <algorithm>

#include "core/board.h"

Cell* Board::CellAt(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < cells.size() ? cells[static_cast<size_t>(index)] : nullptr;
}

int32_t Board::CellIndexOf(const eng::PointerEventData& e) const {
  eng::Object* hit = e.hitObject.get();
  const Cell* cell = hit ? hit->GetComponent<Cell>() : nullptr;
  return cell && CellAt(cell->index) == cell ? cell->index : -1;
}

void Board::MirrorFlow(int32_t pair) {
  if (pair < 1 || static_cast<size_t>(pair) > pairList.size()) return;
  uint32_t& stamp = pairStamp_[static_cast<size_t>(pair) - 1];
  if (stamp == mirrorCall_) return;
  stamp = mirrorCall_;
  const std::vector<int32_t>& from = model().flows()[static_cast<size_t>(pair) - 1];
  std::vector<Cell*>& to = pairList[static_cast<size_t>(pair) - 1];
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) to[i] = cells[static_cast<size_t>(from[i])];
}

void Board::Mirror(const BoardChange& change) {
  if (++mirrorCall_ == 0) {
    std::fill(pairStamp_.begin(), pairStamp_.end(), 0u);
    mirrorCall_ = 1;
  }
  // A restored cell runs its RestoreBackup, so an end point coming back gets its start effect again.
  for (int32_t i : change.restored) {
    Cell* c = cells[static_cast<size_t>(i)];
    const CellState& s = model().cell(i);
    c->_roadFill_bak = s.roadFillBak;
    c->_pair_bak = s.pairBak;
    c->_type_bak = s.typeBak;
    c->RestoreBackup();
  }
  for (int32_t i : change.cells) {
    Cell* c = cells[static_cast<size_t>(i)];
    const CellState& s = model().cell(i);
    // Flows that lost or gained the cell, and the flow it was cut from.
    MirrorFlow(c->_pair);
    MirrorFlow(s.pair);
    MirrorFlow(s.pairBak);
    c->_roadFill_bak = s.roadFillBak;
    c->_pair_bak = s.pairBak;
    c->_type_bak = s.typeBak;
    if (c->roadFill() != s.roadFill) c->SetRoadFill(s.roadFill);
    if (c->Pair() != s.pair) c->SetPair(s.pair);
    if (c->CellType() != s.type) c->SetCellType(s.type);
  }
  // A flow may change its order alone (pressed at an end point, put back by undo).
  for (int32_t k : model().changedLines()) MirrorFlow(k + 1);
  // Pressing an end point may move its flow to it without changing any cell.
  MirrorFlow(change.pressedPair);
  MirrorFlow(model().activePair());

  restoreList.resize(model().restoreList().size());
  for (size_t i = 0; i < restoreList.size(); ++i) restoreList[i] = cells[static_cast<size_t>(model().restoreList()[i])];
  activePair = model().activePair();
  activePairList = activePair > 0 ? &pairList[static_cast<size_t>(activePair) - 1] : nullptr;
  // It only grows: take the new entries.
  const auto& order = model().activePairOrder();
  if (activePairOrder.size() < order.size()) activePairOrder.insert(activePairOrder.end(), order.begin() + static_cast<long>(activePairOrder.size()), order.end());
  moveBeganCell = CellAt(model().moveBeganCell());
  continuousPair = model().continuousPair();
  didCut = model().didCut();
}

void Board::PlayLinkSound(const BoardChange& change) {
  if (change.linkTone >= 0) host_->PlayLinkEffect(change.linkTone);
}
