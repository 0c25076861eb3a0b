// Drag end: the model's move test, recount and completion test, and what the board shows of them:
// notifications, linked particles, retired hints, warnings and the clear.
#include <algorithm>

#include "core/board.h"
#include "engine/log.h"

namespace {

void SpawnAt(const eng::Template& tmpl, const glm::vec3& world) {
  if (eng::Object* o = eng::Instantiate(tmpl, nullptr)) o->transform().SetPosition(world);
}

}  // namespace

void Board::OnSwipeEnd(const eng::PointerEventData&) { Release(); }

void Board::Release() {
  if (Frozen() || activePair <= 0) return;
  const BoardChange& change = session_.Release();
  if (!change.accepted) return;
  if (onIdleStatusChanged) {
    // Called on a copy: the subscriber may replace itself, and is dropped afterwards all the same.
    auto idle = onIdleStatusChanged;
    idle(true);
    onIdleStatusChanged = nullptr;
  }
  if (isTutorial) ShowTutorial();
  if (change.moveCounted && onMoveCountChanged) onMoveCountChanged();

  host_->SetFlowCount(change.flowCount);
  for (int32_t pair : change.pairsLinked) {
    const std::vector<Cell*>& flow = pairList[static_cast<size_t>(pair) - 1];
    const eng::Template linked = host_->Prefab(BoardPrefab::ParticleLinked);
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
    eng::Log::Info("Please fill the entire space to complete the stage.");
    return;
  }
  if (!change.stageCleared) return;
  host_->OnStageCleared();
  host_->PlayClearEffect();
  StartFinish();
  for (auto it = hintEffectList.rbegin(); it != hintEffectList.rend(); ++it)
    if (it->_effectObject) eng::Destroy(it->_effectObject.get());
  hintEffectList.clear();
  ClearWarnings();
}

void Board::ShowAllFillWarning() {
  ClearWarnings();
  if (!host_) return;
  const eng::Template warning = host_->Prefab(BoardPrefab::GameWarning);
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
