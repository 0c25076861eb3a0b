// The rules of one attempt at a stage: cells, flows, the restore stack, the move test, the recount,
// completion and the hint choice. Plain C++; the board component is its view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/stage_data.h"

// Segments drawn in a cell, each from the centre to the middle of that edge.
enum class CellRoad : uint8_t { None = 0, Top = 1, Bottom = 2, Left = 4, Right = 8 };
enum class CellKind { Road = 0, Point = 1 };

constexpr CellRoad operator|(CellRoad a, CellRoad b) {
  return static_cast<CellRoad>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CellRoad operator&(CellRoad a, CellRoad b) {
  return static_cast<CellRoad>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr CellRoad& operator|=(CellRoad& a, CellRoad b) { return a = a | b; }
constexpr bool Has(CellRoad set, CellRoad bit) { return (set & bit) != CellRoad::None; }

// One cell's puzzle state and its one-level backup (taken when another flow cuts it).
struct CellState {
  CellRoad roadFill = CellRoad::None;
  int32_t pair = 0;
  CellKind type = CellKind::Road;
  CellRoad roadFillBak = CellRoad::None;
  int32_t pairBak = 0;
  CellKind typeBak = CellKind::Road;
  bool showingHint = false;
};

// What one input call changed, for the view to draw, sound and count. Owned by the model and
// overwritten by its next call.
struct BoardChange {
  // The call applied (a press that started a gesture, a drag step the gesture accepted, a drag end
  // that committed); false when the event was ignored.
  bool accepted = false;
  // Cells whose segments, pair or type changed, each once, in the order they first changed.
  std::vector<int32_t> cells;
  // Cells given back from the restore stack (their backup was restored), in order.
  std::vector<int32_t> restored;
  int32_t linkTone = -1;    // the link tone to play, or -1
  int32_t touchBurst = -1;  // the road cell whose touch burst plays, or -1
  int32_t pressedPair = 0;  // press: the pair whose gesture began

  // Drag end.
  bool moveCounted = false;
  int32_t flowCount = 0;                // linked flows after the recount
  std::vector<int32_t> pairsLinked;     // the gesture's own pair, when its flow is linked
  std::vector<int32_t> hintsOnSolution;  // hinted pairs now linked exactly along their solution
  bool stageCleared = false;
  std::vector<int32_t> emptyCells;  // every pair linked but these cells empty: the stage is not cleared
};

// The board's drawing between gestures, for undo: each cell's segments, pair and type, and the flows.
// Hint marks are not part of it (a hint stays spent).
struct BoardSnapshot {
  // Four bytes a cell: a long history of a big board stays small.
  struct Cell {
    CellRoad roadFill = CellRoad::None;
    bool point = false;
    int16_t pair = 0;
    bool operator==(const Cell&) const = default;
  };
  std::vector<Cell> cells;
  std::vector<std::vector<int32_t>> flows;
  bool operator==(const BoardSnapshot&) const = default;
};

class BoardModel {
 public:
  // Link tones are numbered 0 to kLinkSoundMax - 1.
  static constexpr int32_t kLinkSoundMax = 43;
  static constexpr int32_t kMaxBoardSize = 64;

  // Empty when the board can be built from `stage` with `paletteSize` colours; otherwise the fault,
  // naming the stage.
  static std::string Validate(const StageData& stage, size_t paletteSize);

  // Starts a fresh attempt at `stage`: end points carry their pairs, every other cell is empty.
  // Returns the fault (and keeps the model empty) when Validate refuses the stage.
  std::string Reset(const StageData& stage, size_t paletteSize);

  // Input on cell indices; an index outside the board is a press or drag over no cell. A drag to a
  // cell that is not next to the head (a flick) walks the cells in between one step at a time, as a
  // slow drag over the same ground would, and stops where that drag would stop (see Ground).
  const BoardChange& Press(int32_t cell);
  const BoardChange& DragTo(int32_t cell);
  const BoardChange& EndDrag();

  // The cells a drag from `from` to `to` crosses, one neighbour step at a time, `to` last and `from`
  // left out: the cells the straight segment between their centres passes through; where it passes
  // exactly through a corner, the step along the row comes first.
  static void Ground(int32_t from, int32_t to, int32_t n, std::vector<int32_t>& out);

  BoardSnapshot Snapshot() const;
  // Puts the drawing back as it was at `snapshot` (taken from this attempt), abandoning a gesture in
  // progress with its restore stack; hint marks stay. Refused once the stage is cleared.
  const BoardChange& Restore(const BoardSnapshot& snapshot);
  // The drawing equals `snapshot`.
  bool Matches(const BoardSnapshot& snapshot) const;

  // Picks a hint among the lines in `order` (a permutation of the line indices): the first line not
  // yet hinted and not drawn exactly on its solution. Marks its cells as hinted and returns its index,
  // or -1 when no line qualifies. Changes no flow or cell state.
  int32_t ChooseHint(const std::vector<size_t>& order);

  // Pair p's flow holds exactly as many cells as line k and every cell of the line carries p (p being
  // the pair of the line's first cell).
  bool LineDrawnExactly(size_t line) const;
  // Every cell of line k carries the pair of its first cell (the flow's length not tested).
  bool LineCovered(size_t line) const;

  // The side of cell a that faces cell b on an n x n board, or None when they are not neighbours.
  static CellRoad SideFacing(int32_t a, int32_t b, int32_t n);

  const StageData& stage() const { return stage_; }
  int32_t boardSize() const { return stage_.boardSize; }
  int32_t cellCount() const { return static_cast<int32_t>(cells_.size()); }
  const CellState& cell(int32_t index) const { return cells_[static_cast<size_t>(index)]; }
  const std::vector<CellState>& cells() const { return cells_; }
  // Entry p - 1 is pair p's flow, in drawing order from the end point where it was begun.
  const std::vector<std::vector<int32_t>>& flows() const { return pairList_; }
  const std::vector<int32_t>& restoreList() const { return restoreList_; }
  int32_t activePair() const { return activePair_; }
  // Line indices (pair - 1) of the flows the last call handed out for change.
  const std::vector<int32_t>& changedLines() const { return callFlows_; }
  // The active pair's flow, or null when no gesture is active.
  const std::vector<int32_t>* activeFlow() const;
  const std::vector<int32_t>& activePairOrder() const { return activePairOrder_; }
  int32_t moveBeganCell() const { return moveBeganCell_; }  // -1 for none
  bool continuousPair() const { return continuousPair_; }
  bool didCut() const { return didCut_; }
  int32_t flowCount() const { return flowCount_; }
  bool finished() const { return finished_; }

 private:
  void Begin();
  // One drag step onto a neighbour of the head or a cell of the active flow; true when the head is
  // then `x`.
  bool Step(int32_t x);
  void Touch(int32_t cell);
  CellState& At(int32_t cell) { return cells_[static_cast<size_t>(cell)]; }
  // A flow handed out for change: it is listed for this call's head redraw and recounted at the next
  // drag end. Every change of a flow goes through here.
  std::vector<int32_t>* FlowOf(int32_t pair);
  void MarkStale(size_t k);
  static int IndexIn(const std::vector<int32_t>& flow, int32_t cell);
  void SetRoadFill(int32_t cell, CellRoad v);
  void SetPair(int32_t cell, int32_t p);
  void RedrawHead(std::vector<int32_t>& flow);
  // The head redraw of every flow; only the flows this call changed can differ from their drawing.
  void RedrawAllHeads();
  void RedrawFlow(int32_t pair);
  void RetractAfter(std::vector<int32_t>& flow, int keep, bool cuts);
  bool Cut(int32_t x);
  bool CanRestore(int32_t cell);
  void RestoreUncovered();
  void LinkTone();
  bool CountsAsMove() const;
  void Recount();

  StageData stage_;
  std::vector<CellState> cells_;
  std::vector<std::vector<int32_t>> pairList_;
  std::vector<int32_t> restoreList_;
  std::vector<uint8_t> stacked_;  // per cell: on the restore stack
  std::vector<int32_t> activePairOrder_;
  int32_t activePair_ = 0;
  int32_t moveBeganCell_ = -1;
  bool continuousPair_ = false;
  bool didCut_ = false;
  // The drawing was put back since the last gesture: the next gesture is no continuation of that one.
  bool restored_ = false;
  int32_t flowCount_ = 0;
  bool finished_ = false;

  BoardChange change_;
  std::vector<uint32_t> touched_;  // per cell: the call that last listed it in change_.cells
  uint32_t call_ = 0;
  std::vector<uint32_t> flowCall_;  // per pair: the call that last handed its flow out
  std::vector<int32_t> callFlows_;  // line indices of the flows handed out in this call
  std::vector<int32_t> ground_;     // a flick's cells

  // The recount at a drag end reuses what it found for flows unchanged since: a flow's cells are spread
  // over the board, and the view's drawing between two drag ends has pushed them out of the cache.
  enum : uint8_t { kLinked = 1, kOnHintedSolution = 2, kStale = 4 };
  std::vector<uint8_t> flowState_;  // per pair
  std::vector<int32_t> staleFlows_;
};
