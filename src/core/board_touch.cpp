// Press and release: starting a gesture on a pair and ending its visual feedback.
#include "core/board.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "modes/state/game_data.h"

void Board::ClearWarnings() {
  for (auto& w : warningObjs)
    if (w) eng::Destroy(w.get());
  warningObjs.clear();
}

void Board::OnTouchStart(const eng::PointerEventData& e) {
  if (GameData::Instance()->isGameFinish) return;
  if (onIdleStatusChanged) onIdleStatusChanged(false);
  const glm::vec2 local = eng::ScreenToLocalPoint(transform(), e.position);
  eng::Object* hit = e.hitObject.get();
  if (!hit) return;
  ClearWarnings();

  Cell* cell = hit->GetComponent<Cell>();
  if (!cell || cell->Pair() <= 0 || CellAt(cell->index) != cell) return;
  const int32_t pair = cell->Pair();
  std::vector<Cell*>* flow = FlowOf(pair);
  if (!flow) return;

  activePair = pair;
  continuousPair = !activePairOrder.empty() && activePairOrder.back() == pair;
  activePairOrder.push_back(pair);
  activePairList = flow;

  if (cell->CellType() == Cell::Type::Point) {
    // Either end point restarts the pair from scratch; only erased road counts as a cut.
    while (!flow->empty()) {
      Cell* c = flow->back();
      flow->pop_back();
      if (c->CellType() == Cell::Type::Road) {
        c->SetPair(0);
        didCut = true;
      }
      c->SetRoadFill(Cell::Road::None);
    }
    flow->push_back(cell);
  } else if (int at = IndexIn(*flow, cell); at >= 0) {
    RetractAfter(*flow, at, true);
    RedrawHead(*flow);
  } else {
    flow->push_back(cell);
  }

  PlayLinkSound();
  if (cell->CellType() == Cell::Type::Road) cell->PlayTouchEffect();
  const auto& line = stage_.lines[static_cast<size_t>(pair) - 1];
  for (int32_t end : {line.front(), line.back()}) {
    Cell* point = cells[static_cast<size_t>(end)];
    point->PlayTouchEffectLoop();
    effectCells.push_back(point);
  }

  if (fingerCircle) {
    fingerCircle->color = cell->PairColor(pair).WithAlpha(0.5f);
    fingerCircle->object()->SetActive(true);
    fingerCircle->transform().SetLocalPosition({local, 0.f});
    fingerCircle->object()->SetAsLastSibling();
  }
  moveBeganCell = cell;
}

void Board::OnTouchEnd(const eng::PointerEventData&) {
  if (fingerCircle) fingerCircle->object()->SetActive(false);
  for (Cell* c : effectCells) c->StopTouchEffectLoop();
  effectCells.clear();
}
