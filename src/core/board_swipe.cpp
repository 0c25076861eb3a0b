// Drag steps: extending, retracting, cutting other flows and giving cut cells back.
#include "core/board.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "modes/state/game_data.h"

bool Board::Cut(Cell* x) {
  std::vector<Cell*>* flow = FlowOf(x->Pair());
  const int at = flow ? IndexIn(*flow, x) : -1;
  if (at < 0) return false;
  while (static_cast<int>(flow->size()) > at) {
    Cell* c = flow->back();
    // A cell already on the stack keeps its older backup; x then stays in its flow and is not taken.
    if (OnRestoreStack(c)) return false;
    restoreList.push_back(c);
    c->DoBackup();
    if (c->CellType() == Cell::Type::Road) c->SetPair(0);
    c->SetRoadFill(Cell::Road::None);
    flow->pop_back();
  }
  return true;
}

// Within one gesture every cut cell comes back right behind its old predecessor. A stack left
// over from an unfinished gesture may no longer fit its flow; such a cell stays where it is.
bool Board::CanRestore(const Cell* cell) {
  std::vector<Cell*>* flow = FlowOf(cell->_pair_bak);
  if (!flow || flow->empty() || IndexIn(*flow, cell) >= 0) return false;
  const Cell* head = flow->back();
  if (flow->size() >= 2 && head->CellType() == Cell::Type::Point) return false;
  return SideFacing(head->index, cell->index, boardSize()) != Cell::Road::None;
}

void Board::RestoreUncovered() {
  while (!restoreList.empty()) {
    Cell* top = restoreList.back();
    if (top->Pair() != 0 && top->CellType() != Cell::Type::Point) break;
    if (!CanRestore(top)) break;
    top->RestoreBackup();
    const int32_t pair = top->Pair();
    FlowOf(pair)->push_back(top);
    ReDrawFlow(pair);
    restoreList.pop_back();
  }
}

void Board::OnSwipe(const eng::PointerEventData& e) {
  if (GameData::Instance()->isGameFinish || activePair == 0 || !activePairList || activePairList->empty()) return;
  if (fingerCircle) fingerCircle->transform().SetLocalPosition({eng::ScreenToLocalPoint(transform(), e.position), 0.f});
  eng::Object* hit = e.hitObject.get();
  Cell* x = hit ? hit->GetComponent<Cell>() : nullptr;
  if (!x || CellAt(x->index) != x) return;

  std::vector<Cell*>& flow = *activePairList;
  Cell* head = flow.back();
  // A linked flow can be retracted but not extended.
  if (flow.size() >= 2 && head->CellType() == Cell::Type::Point && x->Pair() != activePair) return;

  if (int at = IndexIn(flow, x); at >= 0) {
    if (x == head) return;
    RetractAfter(flow, at, false);
    RestoreUncovered();
    ReDrawLastFlow();
    ReDrawAllLastFlows();
    if (x->CellType() == Cell::Type::Road) x->PlayTouchEffect();
    PlayLinkSound();
    return;
  }

  const bool enterable = x->CellType() == Cell::Type::Road || x->Pair() == activePair;
  if (!enterable) return;
  const Cell::Road toHead = SideFacing(x->index, head->index, boardSize());
  if (toHead == Cell::Road::None) return;
  if (x->Pair() > 0 && x->Pair() != activePair && !Cut(x)) {
    ReDrawAllLastFlows();
    return;
  }

  flow.push_back(x);
  PlayLinkSound();
  x->SetRoadFill(toHead);
  x->SetPair(activePair);
  if (x->CellType() == Cell::Type::Road) x->PlayTouchEffect();
  head->SetRoadFill(head->roadFill() | SideFacing(head->index, x->index, boardSize()));
  ReDrawAllLastFlows();
}
