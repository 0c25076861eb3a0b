// Drag end: the move test, the recount of linked flows, hint retirement, reset and the completion test.
#include <algorithm>

#include "core/board.h"
#include "engine/log.h"
#include "modes/state/game_data.h"
#include "shell/registry/prefab_pool.h"
#include "shell/sfx_manager.h"

namespace {

void SpawnAt(const eng::Template& tmpl, const glm::vec3& world) {
  if (eng::Object* o = eng::Instantiate(tmpl, nullptr)) o->transform().SetPosition(world);
}

bool SameCells(const std::vector<Cell*>& flow, const std::vector<int32_t>& line) {
  if (flow.size() != line.size()) return false;
  for (const Cell* c : flow)
    if (std::find(line.begin(), line.end(), c->index) == line.end()) return false;
  return true;
}

}  // namespace

bool Board::CountsAsMove() const {
  if (didCut) return true;
  return moveBeganCell && activePairList && !activePairList->empty() && moveBeganCell != activePairList->back() &&
         !continuousPair;
}

void Board::Recount() {
  GameData* game = GameData::Instance();
  game->flowCount = 0;
  for (size_t k = 0; k < pairList.size(); ++k) {
    const std::vector<Cell*>& flow = pairList[k];
    if (flow.size() < 2) continue;
    if (flow.front()->CellType() != Cell::Type::Point || flow.back()->CellType() != Cell::Type::Point) continue;
    ++game->flowCount;
    if (&flow == activePairList) {
      const eng::Template& linked = PrefabPool::Instance()->PREFAB_PARTICLE_LINKED;
      SpawnAt(linked, flow.back()->transform().position());
      SpawnAt(linked, flow.front()->transform().position());
    }
    if (flow.front()->showingHint && SameCells(flow, stage_.lines[k])) {
      const int32_t pair = static_cast<int32_t>(k) + 1;
      auto it = std::find_if(hintEffectList.begin(), hintEffectList.end(),
                             [pair](const HintEffect& h) { return h._pair == pair; });
      if (it != hintEffectList.end()) {
        if (it->_effectObject) eng::Destroy(it->_effectObject.get());
        hintEffectList.erase(it);
      }
    }
  }
}

void Board::OnSwipeEnd(const eng::PointerEventData&) {
  if (GameData::Instance()->isGameFinish || activePair <= 0) return;
  if (onIdleStatusChanged) {
    // Called on a copy: the subscriber may replace itself, and is dropped afterwards all the same.
    auto idle = onIdleStatusChanged;
    idle(true);
    onIdleStatusChanged = nullptr;
  }
  if (isTutorial) ShowTutorial();
  if (CountsAsMove() && onMoveCountChanged) onMoveCountChanged();
  Recount();
  if (onFlowCountChanged) onFlowCountChanged();

  activePair = 0;
  activePairList = nullptr;
  moveBeganCell = nullptr;
  continuousPair = false;
  didCut = false;
  restoreList.clear();

  GameData* game = GameData::Instance();
  if (game->flowCount != static_cast<int32_t>(stage_.lines.size())) return;
  if (std::any_of(cells.begin(), cells.end(), [](const Cell* c) { return c->Pair() == 0; })) {
    ShowAllFillWarning();
    eng::Log::Error("Please fill the entire space to complete the stage.");
    return;
  }
  game->isGameFinish = true;
  game->isRecordingTime = false;
  SFXManager::Instance()->PlayClearEffect();
  StartFinish();
  for (auto it = hintEffectList.rbegin(); it != hintEffectList.rend(); ++it)
    if (it->_effectObject) eng::Destroy(it->_effectObject.get());
  hintEffectList.clear();
  ClearWarnings();
}

void Board::ShowAllFillWarning() {
  ClearWarnings();
  const eng::Template& warning = PrefabPool::Instance()->PREFAB_GAME_WARNING;
  for (Cell* cell : cells) {
    if (cell->Pair() != 0) continue;
    eng::Object* o = eng::Instantiate(warning, object());
    if (!o) continue;
    o->transform().SetLocalPosition(cell->transform().localPosition());
    o->transform().localScale = glm::vec3(1.f);
    o->transform().localEulerAngles = glm::vec3(0.f);
    warningObjs.push_back(o->ref());
  }
}
