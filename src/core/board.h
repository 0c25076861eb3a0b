// The board: the view of one attempt's BoardModel. It maps pointer events to cell indices, draws what
// the model changed on its cells, and plays the sounds and effects of flows, commits, hints and tutorial.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/board_host.h"
#include "core/cell.h"
#include "core/hint_effect.h"
#include "model/board_model.h"
#include "model/play_session.h"
#include "model/stage_data.h"
#include "engine/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_event.h"

namespace eng {
class Image;
}

class Board : public eng::Component {
 public:
  // The grid fills a square of this many local units, centred on the board's origin.
  static constexpr float kExtent = 540.f;
  // The cell template's artwork is laid out for a cell of this size.
  static constexpr float kCellArtSize = 200.f;
  // The frame art reaches this far past the grid on every side.
  static constexpr float kFrameMargin = 36.f;
  // Beyond this a stage is refused: the grid would be too many objects to build in one frame.
  static constexpr int32_t kMaxBoardSize = BoardModel::kMaxBoardSize;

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

  // The fields above mirror the model after every event; the model holds the rules, the play session
  // the attempt around it (moves, time, undo).
  const BoardModel& model() const { return session_.model(); }
  PlaySession& session() { return session_; }
  const PlaySession& session() const { return session_; }

  // Pair symbols on the end points (colour-blind play); the scene sets it from the player's setting,
  // before or after Build.
  void SetShowSymbols(bool on);
  bool ShowsSymbols() const { return showSymbols_; }
  // Empty when a board can be built from the stage; otherwise the fault, naming the stage.
  static std::string ValidateStage(const StageData& stage, size_t paletteSize);
  // Builds the grid for `stage` (kept as this board's copy) from the host's cell template; the host
  // (the play scene) must outlive the board. Returns the fault, naming the stage, when the stage or
  // the template is unusable; nothing is built then.
  std::string Build(const StageData& stage, BoardHost& host);
  BoardHost* host() const { return host_; }
  const StageData& stageData() const { return stage_; }
  int32_t boardSize() const { return stage_.boardSize; }

  // Destroys the board's object with its cells and everything parented to it.
  void Destroy();

  // Input, bound to the board's pointer events by its template: the pointer's cell into the commands below.
  void OnTouchStart(const eng::PointerEventData& e);
  void OnSwipe(const eng::PointerEventData& e);
  void OnTouchEnd(const eng::PointerEventData& e);
  void OnSwipeEnd(const eng::PointerEventData& e);

  // Commands on cell indices (-1 for no cell), the one way pointer, keys and scripts play: each goes
  // to the play session and the board draws, sounds and counts what it changed. `at` is the
  // board-local point the finger circle shows at.
  void Press(int32_t cell, glm::vec2 at);
  void MoveTo(int32_t cell, glm::vec2 at);
  // The drag end: the move test, the recount and completion.
  void Release();
  // The finger leaves the board: the press feedback ends.
  void Lift();
  // Take back the last change, or give it back; false when there was nothing to take or give.
  bool Undo();
  bool Redo();

  void ShowAllFillWarning();

  // Shows a hint for one pair not yet hinted and not drawn on its solution; false when none qualifies.
  bool UseHint(glm::vec3 effectBeginPos);
  void ShowTutorial();

  // The side of cell a that faces cell b on an n x n board, or None when they are not neighbours.
  static Cell::Road SideFacing(int32_t a, int32_t b, int32_t n) { return BoardModel::SideFacing(a, b, n); }
  // Centre of a cell in the board's local space.
  static glm::vec3 CellCenter(int32_t index, int32_t n);
  static float CellSize(int32_t n) { return kExtent / static_cast<float>(n); }

  // The running finish timeline, if the stage has been cleared.
  const eng::Sequence& finishSequence() const { return finishSequence_; }

 private:
  eng::Routine RestoreScaleAtEndOfFrame(glm::vec3 scale);
  void ClearWarnings();
  void StartFinish();
  Cell* CellAt(int32_t index) const;
  // The index of the cell the pointer is over, or -1 when it is over no cell of this board.
  int32_t CellIndexOf(const eng::PointerEventData& e) const;
  // Draws what the model changed: cell states, then the mirrored flows, restore stack and gesture fields.
  void Mirror(const BoardChange& change);
  void MirrorFlow(int32_t pair);
  void PlayLinkSound(const BoardChange& change);
  // After an undo or redo: the drawing as the session put it back, the counters and the tutorial.
  void ShowRestored(const BoardChange& change);
  // Input is ignored before the board is built and once the host's board is finished.
  bool Frozen() const { return !host_ || host_->IsGameFinish(); }

  StageData stage_;
  PlaySession session_;
  BoardHost* host_ = nullptr;
  std::vector<uint32_t> pairStamp_;  // per pair: the Mirror call that last rebuilt its flow
  uint32_t mirrorCall_ = 0;
  bool showSymbols_ = false;
  eng::Sequence finishSequence_;
  size_t tutorialLine_ = 0;            // the line the tutorial hand is tracing
};
