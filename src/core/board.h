// The board: the grid of cells for one stage, flows drawn by touch, move commit, hints and tutorial.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include <glm/glm.hpp>

#include "core/cell.h"
#include "core/hint_effect.h"
#include "model/stage_data.h"
#include "engine/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_event.h"

namespace eng {
class Image;
}

// A stage the board cannot be built from; the message names the stage and the fault.
class BoardBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Board : public eng::Component {
 public:
  // The grid fills a square of this many local units, centred on the board's origin.
  static constexpr float kExtent = 540.f;
  // The cell template's artwork is laid out for a cell of this size.
  static constexpr float kCellArtSize = 200.f;
  // Beyond this a stage is refused: the grid would be too many objects to build in one frame.
  static constexpr int32_t kMaxBoardSize = 64;

  std::vector<Cell*> cells;
  std::vector<std::vector<Cell*>> pairList;
  std::vector<Cell*> restoreList;
  std::vector<Cell*>* activePairList = nullptr;
  std::vector<Cell*> effectCells;
  std::vector<HintEffect> hintEffectList;
  Cell* moveBeganCell = nullptr;
  int32_t activePair = 0;
  std::vector<int32_t> activePairOrder;
  bool continuousPair = false;
  bool didCut = false;
  eng::Image* fingerCircle = nullptr;
  std::vector<eng::Ref<eng::Object>> warningObjs;
  std::function<void(bool)> onIdleStatusChanged;
  std::function<void()> onMoveCountChanged;
  std::function<void()> onFlowCountChanged;
  std::function<void()> onGameFinished;
  bool isTutorial = false;
  eng::Ref<eng::Object> tutorialFinger;

  // Checks a stage against what the board needs; throws BoardBuildError naming the fault.
  static void ValidateStage(const StageData& stage, size_t paletteSize);
  // Builds the grid for `stage` (kept as this board's copy) from the pool's cell template.
  // Throws BoardBuildError before any cell is made when the stage or the template is unusable.
  void Build(const StageData& stage);
  const StageData& stageData() const { return stage_; }
  int32_t boardSize() const { return stage_.boardSize; }

  // Destroys the board's object with its cells and everything parented to it.
  void Destroy();

  // Input, bound to the board's pointer events by its template.
  void OnTouchStart(const eng::PointerEventData& e);
  void OnSwipe(const eng::PointerEventData& e);
  void OnTouchEnd(const eng::PointerEventData& e);
  void OnSwipeEnd(const eng::PointerEventData& e);

  void ReDrawLastFlow();
  void ReDrawAllLastFlows();
  void ReDrawFlow(int32_t pair);
  void ShowAllFillWarning();

  // Shows a hint for one pair not yet hinted and not drawn on its solution; false when none qualifies.
  bool UseHint(glm::vec3 effectBeginPos);
  void ShowTutorial();

  // The side of cell a that faces cell b on an n x n board, or None when they are not neighbours.
  static Cell::Road SideFacing(int32_t a, int32_t b, int32_t n);
  // Centre of a cell in the board's local space.
  static glm::vec3 CellCenter(int32_t index, int32_t n);
  static float CellSize(int32_t n) { return kExtent / static_cast<float>(n); }

  // The running finish timeline, if the stage has been cleared.
  const eng::Sequence& finishSequence() const { return finishSequence_; }

 private:
  eng::Routine RestoreScaleAtEndOfFrame(glm::vec3 scale);
  std::vector<Cell*>* FlowOf(int32_t pair);
  static int IndexIn(const std::vector<Cell*>& flow, const Cell* cell);
  bool OnRestoreStack(const Cell* cell) const;
  void PlayLinkSound();
  void ClearWarnings();
  void RedrawHead(std::vector<Cell*>& flow);
  void RetractAfter(std::vector<Cell*>& flow, int keep, bool cuts);
  bool Cut(Cell* x);
  void RestoreUncovered();
  bool CanRestore(const Cell* cell);
  bool CountsAsMove() const;
  void Recount();
  void StartFinish();
  bool LineDrawnExactly(const std::vector<int32_t>& line);
  Cell* CellAt(int32_t index) const;

  StageData stage_;
  eng::Sequence finishSequence_;
};
