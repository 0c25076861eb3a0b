// Neighbour sides and the redraw operations that keep every flow drawn canonically.
#include <algorithm>

#include "core/board.h"
#include "modes/state/define.h"
#include "modes/state/game_data.h"
#include "shell/sfx_manager.h"

Cell::Road Board::SideFacing(int32_t a, int32_t b, int32_t n) {
  if (b == a + 1 && b % n != 0) return Cell::Road::Right;
  if (b == a - 1 && a % n != 0) return Cell::Road::Left;
  if (b == a + n) return Cell::Road::Bottom;
  if (b == a - n) return Cell::Road::Top;
  return Cell::Road::None;
}

std::vector<Cell*>* Board::FlowOf(int32_t pair) {
  if (pair < 1 || static_cast<size_t>(pair) > pairList.size()) return nullptr;
  return &pairList[static_cast<size_t>(pair) - 1];
}

int Board::IndexIn(const std::vector<Cell*>& flow, const Cell* cell) {
  auto it = std::find(flow.begin(), flow.end(), cell);
  return it == flow.end() ? -1 : static_cast<int>(it - flow.begin());
}

bool Board::OnRestoreStack(const Cell* cell) const {
  return std::find(restoreList.begin(), restoreList.end(), cell) != restoreList.end();
}

void Board::RedrawHead(std::vector<Cell*>& flow) {
  if (flow.size() >= 2)
    flow.back()->SetRoadFill(SideFacing(flow.back()->index, flow[flow.size() - 2]->index, boardSize()));
  else if (flow.size() == 1)
    flow.back()->SetRoadFill(Cell::Road::None);
}

void Board::ReDrawLastFlow() {
  if (activePairList) RedrawHead(*activePairList);
}

void Board::ReDrawAllLastFlows() {
  for (auto& flow : pairList) RedrawHead(flow);
}

void Board::ReDrawFlow(int32_t pair) {
  std::vector<Cell*>* flow = FlowOf(pair);
  if (!flow || flow->empty()) return;
  if (flow->size() == 1) {
    flow->front()->SetRoadFill(Cell::Road::None);
    return;
  }
  // Each cell gets the sides facing its neighbours in the flow; the head keeps what it had plus
  // its link back, so a head redraw trims it afterwards. Every cell is written once, with the
  // value the pairwise walk from the last pair to the first leaves it with.
  const int32_t n = boardSize();
  const size_t last = flow->size() - 1;
  for (size_t i = 0; i < last; ++i) {
    Cell* c = (*flow)[i];
    Cell::Road fill = SideFacing(c->index, (*flow)[i + 1]->index, n);
    if (i > 0) fill |= SideFacing(c->index, (*flow)[i - 1]->index, n);
    c->SetRoadFill(fill);
  }
  Cell* head = (*flow)[last];
  head->SetRoadFill(head->roadFill() | SideFacing(head->index, (*flow)[last - 1]->index, n));
}

void Board::RetractAfter(std::vector<Cell*>& flow, int keep, bool cuts) {
  while (static_cast<int>(flow.size()) > keep + 1) {
    Cell* c = flow.back();
    flow.pop_back();
    if (c->CellType() == Cell::Type::Road) c->SetPair(0);
    c->SetRoadFill(Cell::Road::None);
    if (cuts) didCut = true;
  }
}

void Board::PlayLinkSound() {
  if (!activePairList) return;
  const int length = static_cast<int>(activePairList->size());
  const int tone = std::min(length + GameData::Instance()->flowCount - 1, Define::LINK_SOUND_MAX - 1);
  SFXManager::Instance()->PlayLinkEffect(std::max(tone, 0));
}
