// Drag end: the model's move test, recount and completion test, and what the board shows of them:
// notifications, linked particles, retired hints, warnings and the clear.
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

}  // namespace

void Board::OnSwipeEnd(const eng::PointerEventData&) {
  if (GameData::Instance()->isGameFinish || activePair <= 0) return;
  const BoardChange& change = model_.EndDrag();
  if (!change.accepted) return;
  if (onIdleStatusChanged) {
    // Called on a copy: the subscriber may replace itself, and is dropped afterwards all the same.
    auto idle = onIdleStatusChanged;
    idle(true);
    onIdleStatusChanged = nullptr;
  }
  if (isTutorial) ShowTutorial();
  if (change.moveCounted && onMoveCountChanged) onMoveCountChanged();

  GameData::Instance()->flowCount = change.flowCount;
  for (int32_t pair : change.pairsLinked) {
    const std::vector<Cell*>& flow = pairList[static_cast<size_t>(pair) - 1];
    const eng::Template& linked = PrefabPool::Instance()->PREFAB_PARTICLE_LINKED;
    SpawnAt(linked, flow.back()->transform().position());
    SpawnAt(linked, flow.front()->transform().position());
  }
  for (int32_t pair : change.hintsOnSolution) {
    auto it = std::find_if(hintEffectList.begin(), hintEffectList.end(),
                           [pair](const HintEffect& h) { return h._pair == pair; });
    if (it != hintEffectList.end()) {
      if (it->_effectObject) eng::Destroy(it->_effectObject.get());
      hintEffectList.erase(it);
    }
  }
  if (onFlowCountChanged) onFlowCountChanged();

  // The change is the model's until its next call; nothing above calls it.
  Mirror(change);
  if (!change.emptyCells.empty()) {
    ShowAllFillWarning();
    eng::Log::Error("Please fill the entire space to complete the stage.");
    return;
  }
  if (!change.stageCleared) return;
  GameData* game = GameData::Instance();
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
