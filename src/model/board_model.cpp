// The puzzle rules of one attempt: press, drag step and drag end over cell indices.
#include "model/board_model.h"

#include <algorithm>

namespace {

// Holds the state of one puzzle attempt and applies input to it. Validate gates Reset, which sizes
// the per-cell and per-pair tables; after that a gesture runs as Press, DragTo steps and EndDrag.
// These three open with Begin, which empties change_ and advances call_, and the change_ they
// return lists what to redraw. Drag steps may cut other flows onto a restore stack and give them
// back, while linked flows are counted at EndDrag. Pairs are numbered from 1, with 0 for none.
std::string StageName(const StageData& stage) {
  return stage.stage > 0 ? "stage " + std::to_string(stage.stage) : std::string("stage (unnumbered)");
}

// Pairs are at most the palette's 16, well inside int16_t.
BoardSnapshot::Cell SnapshotOf(const CellState& c) {
  return {c.roadFill, c.type == CellKind::Point, static_cast<int16_t>(c.pair)};
}

// Order is ignored, so a flow drawn from the far end still matches. Checking one direction is
// enough because the lengths are equal and a flow holds no cell twice.
bool SameCells(const std::vector<int32_t>& flow, const std::vector<int32_t>& line) {
  if (flow.size() != line.size()) return false;
  for (int32_t c : flow)
    if (std::find(line.begin(), line.end(), c) == line.end()) return false;
  return true;
}

}  // namespace

// Returns the first fault found. The order matters: the board size is bounded before it sizes
// endPointOf, and a line's length and cell range are checked before its ends are used as an index.
std::string BoardModel::Validate(const StageData& stage, size_t paletteSize) {
  const std::string name = StageName(stage) + ": ";
  const int64_t n = stage.boardSize;
  if (n < 1 || n > kMaxBoardSize)
    return name + "board size " + std::to_string(n) + " is outside 1 to " + std::to_string(kMaxBoardSize);
  if (stage.lines.size() > paletteSize)
    return name + std::to_string(stage.lines.size()) + " pairs, but the palette has only " +
           std::to_string(paletteSize) + " colours";
  const int64_t cellCount = n * n;
  std::vector<int> endPointOf(static_cast<size_t>(cellCount), -1);
  for (size_t k = 0; k < stage.lines.size(); ++k) {
    const auto& line = stage.lines[k];
    const std::string which = "line " + std::to_string(k + 1);
    if (line.size() < 2)
      return name + which + " has " + std::to_string(line.size()) + " entries; it needs at least 2";
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] < 0 || line[i] >= cellCount)
        return name + which + " entry " + std::to_string(i + 1) + " is cell " + std::to_string(line[i]) +
               ", outside the " + std::to_string(n) + " x " + std::to_string(n) + " board (0 to " +
               std::to_string(cellCount - 1) + ")";
    if (line.front() == line.back())
      return name + which + " starts and ends on the same cell " + std::to_string(line.front());
    // A cell shared by two pairs' end points would leave one pair unlinkable.
    for (int32_t end : {line.front(), line.back()}) {
      int& owner = endPointOf[static_cast<size_t>(end)];
      if (owner >= 0)
        return name + which + " and line " + std::to_string(owner + 1) + " share the end point " +
               std::to_string(end);
      owner = static_cast<int>(k);
    }
  }
  return {};
}

std::string BoardModel::Reset(const StageData& stage, size_t paletteSize) {
  *this = BoardModel();
  if (std::string fault = Validate(stage, paletteSize); !fault.empty()) return fault;
  stage_ = stage;
  const size_t count = static_cast<size_t>(stage.boardSize) * static_cast<size_t>(stage.boardSize);
  cells_.assign(count, CellState{});
  stacked_.assign(count, 0);
  touched_.assign(count, 0);
  pairList_.assign(stage.lines.size(), {});
  flowCall_.assign(stage.lines.size(), 0);
  flowState_.assign(stage.lines.size(), 0);  // empty flows: not linked, nothing to recount
  for (size_t k = 0; k < stage.lines.size(); ++k)
    for (int32_t end : {stage.lines[k].front(), stage.lines[k].back()}) {
      CellState& c = At(end);
      c.type = CellKind::Point;
      c.pair = static_cast<int32_t>(k) + 1;
    }
  return {};
}

// The answer is seen from a, so swapping the arguments gives the opposite side. The remainder
// tests stop a row from wrapping: with n = 5, cells 4 and 5 are consecutive numbers but sit in
// different rows, and the result is None.
CellRoad BoardModel::SideFacing(int32_t a, int32_t b, int32_t n) {
  if (b == a + 1 && b % n != 0) return CellRoad::Right;
  if (b == a - 1 && a % n != 0) return CellRoad::Left;
  if (b == a + n) return CellRoad::Bottom;
  if (b == a - n) return CellRoad::Top;
  return CellRoad::None;
}

const std::vector<int32_t>* BoardModel::activeFlow() const {
  if (activePair_ < 1 || static_cast<size_t>(activePair_) > pairList_.size()) return nullptr;
  return &pairList_[static_cast<size_t>(activePair_) - 1];
}

// Null for pair 0, which an empty cell carries, so callers test the result. Comparing flowCall_
// with call_ lists a flow once per call however often it is fetched; pair 3, for example, enters
// callFlows_ as index 2.
std::vector<int32_t>* BoardModel::FlowOf(int32_t pair) {
  if (pair < 1 || static_cast<size_t>(pair) > pairList_.size()) return nullptr;
  const size_t k = static_cast<size_t>(pair) - 1;
  if (flowCall_[k] != call_) {
    flowCall_[k] = call_;
    callFlows_.push_back(static_cast<int32_t>(k));
  }
  MarkStale(k);
  return &pairList_[k];
}

void BoardModel::MarkStale(size_t k) {
  if (flowState_[k] & kStale) return;
  flowState_[k] |= kStale;
  staleFlows_.push_back(static_cast<int32_t>(k));
}

int BoardModel::IndexIn(const std::vector<int32_t>& flow, int32_t cell) {
  auto it = std::find(flow.begin(), flow.end(), cell);
  return it == flow.end() ? -1 : static_cast<int>(it - flow.begin());
}

void BoardModel::Begin() {
  // Vectors are cleared, not replaced, so a drag step allocates nothing once warmed up.
  change_.accepted = false;
  change_.cells.clear();
  change_.restored.clear();
  change_.linkTone = -1;
  change_.touchBurst = -1;
  change_.pressedPair = 0;
  change_.moveCounted = false;
  change_.flowCount = flowCount_;
  change_.pairsLinked.clear();
  change_.hintsOnSolution.clear();
  change_.stageCleared = false;
  change_.emptyCells.clear();
  callFlows_.clear();
  // Raising call_ outdates the stamps without clearing them. Zero has to be skipped because Reset
  // fills the stamps with 0, and an untouched cell would look already listed.
  if (++call_ == 0) {  // wrapped: start the stamps afresh
    std::fill(touched_.begin(), touched_.end(), 0u);
    std::fill(flowCall_.begin(), flowCall_.end(), 0u);
    call_ = 1;
  }
}

void BoardModel::Touch(int32_t cell) {
  uint32_t& stamp = touched_[static_cast<size_t>(cell)];
  if (stamp == call_) return;
  stamp = call_;
  change_.cells.push_back(cell);
}

void BoardModel::SetRoadFill(int32_t cell, CellRoad v) {
  CellState& c = At(cell);
  if (c.roadFill == v) return;
  c.roadFill = v;
  Touch(cell);
}

void BoardModel::SetPair(int32_t cell, int32_t p) {
  CellState& c = At(cell);
  if (c.pair == p) return;
  c.pair = p;
  Touch(cell);
}

void BoardModel::RedrawHead(std::vector<int32_t>& flow) {
  if (flow.size() >= 2)
    SetRoadFill(flow.back(), SideFacing(flow.back(), flow[flow.size() - 2], boardSize()));
  else if (flow.size() == 1)
    SetRoadFill(flow.back(), CellRoad::None);
}

void BoardModel::RedrawAllHeads() {
  // Between calls every flow is drawn canonically, so a head redraw of a flow this call left alone
  // changes nothing.
  for (int32_t k : callFlows_) RedrawHead(pairList_[static_cast<size_t>(k)]);
}

void BoardModel::RedrawFlow(int32_t pair) {
  std::vector<int32_t>* flow = FlowOf(pair);
  if (!flow || flow->empty()) return;
  if (flow->size() == 1) {
    SetRoadFill(flow->front(), CellRoad::None);
    return;
  }
  // Each cell gets the sides facing its neighbours in the flow; the head keeps what it had plus its
  // link back, so a head redraw trims it afterwards.
  const int32_t n = boardSize();
  const size_t last = flow->size() - 1;
  for (size_t i = 0; i < last; ++i) {
    const int32_t c = (*flow)[i];
    CellRoad fill = SideFacing(c, (*flow)[i + 1], n);
    if (i > 0) fill |= SideFacing(c, (*flow)[i - 1], n);
    SetRoadFill(c, fill);
  }
  const int32_t head = (*flow)[last];
  SetRoadFill(head, At(head).roadFill | SideFacing(head, (*flow)[last - 1], n));
}

// keep is the index of the last cell that stays: with 4 cells and keep = 1, those at indices 3 and
// 2 are popped. A Point loses its drawing but not its pair, since end points carry their pair for
// the whole attempt.
void BoardModel::RetractAfter(std::vector<int32_t>& flow, int keep, bool cuts) {
  while (static_cast<int>(flow.size()) > keep + 1) {
    const int32_t c = flow.back();
    flow.pop_back();
    if (At(c).type == CellKind::Road) SetPair(c, 0);
    SetRoadFill(c, CellRoad::None);
    if (cuts) didCut_ = true;
  }
}

void BoardModel::LinkTone() {
  const std::vector<int32_t>* flow = activeFlow();
  if (!flow) return;
  // The tone rises with the flow's length and the pairs linked at the last drag end: 3 cells and 2
  // linked pairs give 3 + 2 - 1 = 4, and 42 is the ceiling.
  const int32_t tone = std::min(static_cast<int32_t>(flow->size()) + flowCount_ - 1, kLinkSoundMax - 1);
  change_.linkTone = std::max(tone, 0);
}

const BoardChange& BoardModel::Press(int32_t cell) {
  Begin();
  if (finished_ || cell < 0 || cell >= cellCount()) return change_;
  const int32_t pair = At(cell).pair;
  std::vector<int32_t>* flow = FlowOf(pair);
  if (pair <= 0 || !flow) return change_;
  change_.accepted = true;
  change_.pressedPair = pair;

  activePair_ = pair;
  continuousPair_ = !restored_ && !activePairOrder_.empty() && activePairOrder_.back() == pair;
  restored_ = false;
  activePairOrder_.push_back(pair);

  if (At(cell).type == CellKind::Point) {
    // Either end point restarts the pair from scratch; only erased road counts as a cut.
    while (!flow->empty()) {
      const int32_t c = flow->back();
      flow->pop_back();
      if (At(c).type == CellKind::Road) {
        SetPair(c, 0);
        didCut_ = true;
      }
      SetRoadFill(c, CellRoad::None);
    }
    flow->push_back(cell);
  } else if (int at = IndexIn(*flow, cell); at >= 0) {
    RetractAfter(*flow, at, true);
    RedrawHead(*flow);
  } else {
    flow->push_back(cell);
  }

  LinkTone();
  if (At(cell).type == CellKind::Road) change_.touchBurst = cell;
  moveBeganCell_ = cell;
  return change_;
}

// Moves the owner's flow from its tail back to x onto the restore stack. Cutting 6, 7, 8 at 7
// stacks 8 and then 7, so 7 is on top and can return first, right behind 6. False means x was not
// freed, though cells behind it may already have been popped.
bool BoardModel::Cut(int32_t x) {
  std::vector<int32_t>* flow = FlowOf(At(x).pair);
  const int at = flow ? IndexIn(*flow, x) : -1;
  if (at < 0) return false;
  while (static_cast<int>(flow->size()) > at) {
    const int32_t c = flow->back();
    // A cell already on the stack keeps its older backup; x then stays in its flow and is not taken.
    if (stacked_[static_cast<size_t>(c)]) return false;
    restoreList_.push_back(c);
    stacked_[static_cast<size_t>(c)] = 1;
    CellState& s = At(c);
    s.roadFillBak = s.roadFill;
    s.pairBak = s.pair;
    s.typeBak = s.type;
    Touch(c);
    if (s.type == CellKind::Road) SetPair(c, 0);
    SetRoadFill(c, CellRoad::None);
    flow->pop_back();
  }
  return true;
}

// Within one gesture every cut cell comes back right behind its old predecessor. A stack left over
// from an unfinished gesture may no longer fit its flow; such a cell stays where it is.
bool BoardModel::CanRestore(int32_t cell) {
  std::vector<int32_t>* flow = FlowOf(At(cell).pairBak);
  if (!flow || flow->empty() || IndexIn(*flow, cell) >= 0) return false;
  const int32_t head = flow->back();
  // A flow of one cell may have its starting end point as head and can still grow; a longer one
  // ending on a Point is linked and takes no more cells.
  if (flow->size() >= 2 && At(head).type == CellKind::Point) return false;
  return SideFacing(head, cell, boardSize()) != CellRoad::None;
}

void BoardModel::RestoreUncovered() {
  while (!restoreList_.empty()) {
    const int32_t top = restoreList_.back();
    CellState& s = At(top);
    // A road cell that still has a pair is covered, and stopping here keeps the stack order. End
    // points are exempt because they keep their pair even while cut.
    if (s.pair != 0 && s.type != CellKind::Point) break;
    if (!CanRestore(top)) break;
    SetRoadFill(top, s.roadFillBak);
    SetPair(top, s.pairBak);
    s.type = s.typeBak;
    Touch(top);
    change_.restored.push_back(top);
    const int32_t pair = s.pair;
    FlowOf(pair)->push_back(top);
    // Rebuilds the links up to the new tail; the head may keep a side towards a cell not yet
    // restored, which RedrawAllHeads trims.
    RedrawFlow(pair);
    restoreList_.pop_back();
    stacked_[static_cast<size_t>(top)] = 0;
  }
}

const BoardChange& BoardModel::DragTo(int32_t x) {
  Begin();
  std::vector<int32_t>* active = FlowOf(activePair_);
  if (finished_ || activePair_ == 0 || !active || active->empty()) return change_;
  change_.accepted = true;
  if (x < 0 || x >= cellCount()) return change_;
  const int32_t head = active->back();
  if (x == head) return change_;
  if (IndexIn(*active, x) >= 0 || SideFacing(head, x, boardSize()) != CellRoad::None) {
    Step(x);
    return change_;
  }
  // A flick: the pointer passed cells between two events. Each step starts from where the last one
  // left the head, so the first refusal ends the walk as it would end a slow drag.
  Ground(head, x, boardSize(), ground_);
  for (int32_t g : ground_)
    if (!Step(g)) break;
  return change_;
}

bool BoardModel::Step(int32_t x) {
  std::vector<int32_t>& flow = pairList_[static_cast<size_t>(activePair_) - 1];
  const int32_t head = flow.back();
  const CellState& xs = At(x);
  // A linked flow can be retracted but not extended.
  if (flow.size() >= 2 && At(head).type == CellKind::Point && xs.pair != activePair_) return false;

  if (int at = IndexIn(flow, x); at >= 0) {
    if (x == head) return true;
    RetractAfter(flow, at, false);
    RestoreUncovered();
    RedrawHead(flow);
    RedrawAllHeads();
    if (At(x).type == CellKind::Road) change_.touchBurst = x;
    LinkTone();
    return true;
  }

  const bool enterable = xs.type == CellKind::Road || xs.pair == activePair_;
  if (!enterable) return false;
  const CellRoad toHead = SideFacing(x, head, boardSize());
  if (toHead == CellRoad::None) return false;
  if (xs.pair > 0 && xs.pair != activePair_ && !Cut(x)) {
    RedrawAllHeads();
    return false;
  }

  flow.push_back(x);
  LinkTone();
  SetRoadFill(x, toHead);
  SetPair(x, activePair_);
  if (At(x).type == CellKind::Road) change_.touchBurst = x;
  SetRoadFill(head, At(head).roadFill | SideFacing(head, x, boardSize()));
  RedrawAllHeads();
  return true;
}

void BoardModel::Ground(int32_t from, int32_t to, int32_t n, std::vector<int32_t>& out) {
  out.clear();
  if (n <= 0) return;
  int32_t row = from / n, column = from % n;
  const int32_t dr = to / n - row, dc = to % n - column;
  const int32_t nr = dr < 0 ? -dr : dr, nc = dc < 0 ? -dc : dc;
  const int32_t sr = dr < 0 ? -1 : 1, sc = dc < 0 ? -1 : 1;
  // The segment leaves a cell through the side it reaches first: across column boundary i + 1/2 at
  // t = (2i + 1) / 2nc, across row boundary j + 1/2 at t = (2j + 1) / 2nr, compared without division.
  int32_t i = 0, j = 0;
  while (i < nc || j < nr) {
    const int64_t across = static_cast<int64_t>(2 * i + 1) * nr, down = static_cast<int64_t>(2 * j + 1) * nc;
    if (j >= nr || (i < nc && across <= down)) {
      column += sc;
      ++i;
    } else {
      row += sr;
      ++j;
    }
    out.push_back(row * n + column);
  }
}

// A flow of one end point draws nothing: the snapshot holds it as empty, so pressing an end point
// and letting go is no change to take back.
BoardSnapshot BoardModel::Snapshot() const {
  BoardSnapshot s;
  s.cells.reserve(cells_.size());
  for (const CellState& c : cells_) s.cells.push_back(SnapshotOf(c));
  s.flows = pairList_;
  for (auto& flow : s.flows)
    if (flow.size() == 1) flow.clear();
  return s;
}

bool BoardModel::Matches(const BoardSnapshot& s) const {
  if (s.cells.size() != cells_.size() || s.flows.size() != pairList_.size()) return false;
  for (size_t k = 0; k < pairList_.size(); ++k)
    if (pairList_[k].size() > 1 ? pairList_[k] != s.flows[k] : !s.flows[k].empty()) return false;
  for (size_t i = 0; i < cells_.size(); ++i) {
    const CellState& c = cells_[i];
    if (!(s.cells[i] == SnapshotOf(c))) return false;
  }
  return true;
}

const BoardChange& BoardModel::Restore(const BoardSnapshot& s) {
  Begin();
  if (finished_ || s.cells.size() != cells_.size() || s.flows.size() != pairList_.size()) return change_;
  change_.accepted = true;
  for (size_t i = 0; i < cells_.size(); ++i) {
    CellState& c = cells_[i];
    const BoardSnapshot::Cell& to = s.cells[i];
    if (SnapshotOf(c) == to) continue;
    c.roadFill = to.roadFill;
    c.type = to.point ? CellKind::Point : CellKind::Road;
    c.pair = to.pair;
    Touch(static_cast<int32_t>(i));
  }
  for (size_t k = 0; k < pairList_.size(); ++k)
    if (pairList_[k] != s.flows[k]) *FlowOf(static_cast<int32_t>(k) + 1) = s.flows[k];
  // Any gesture in progress is abandoned; what it cut is back in the drawing.
  activePair_ = 0;
  moveBeganCell_ = -1;
  continuousPair_ = false;
  didCut_ = false;
  restored_ = true;
  for (int32_t c : restoreList_) stacked_[static_cast<size_t>(c)] = 0;
  restoreList_.clear();
  Recount();
  // Putting the drawing back links nothing and retires no hint.
  change_.pairsLinked.clear();
  change_.hintsOnSolution.clear();
  return change_;
}

// didCut_ is set by a press that erases, not by Cut, and is enough by itself. Otherwise the flow
// has to end on another cell than the pressed one, and the press before must have been on a
// different pair; extending pair 2 twice in a row counts once.
bool BoardModel::CountsAsMove() const {
  if (didCut_) return true;
  const std::vector<int32_t>* flow = activeFlow();
  return moveBeganCell_ >= 0 && flow && !flow->empty() && moveBeganCell_ != flow->back() && !continuousPair_;
}

// Works in two passes: only stale flows are examined again, then the stored states of all pairs
// are summed. Writing the new state also drops kStale, which lets MarkStale list the flow again.
void BoardModel::Recount() {
  for (int32_t k : staleFlows_) {
    const std::vector<int32_t>& flow = pairList_[static_cast<size_t>(k)];
    uint8_t state = 0;
    if (flow.size() >= 2 && At(flow.front()).type == CellKind::Point && At(flow.back()).type == CellKind::Point) {
      state = kLinked;
      if (At(flow.front()).showingHint && SameCells(flow, stage_.lines[static_cast<size_t>(k)]))
        state |= kOnHintedSolution;
    }
    flowState_[static_cast<size_t>(k)] = state;
  }
  staleFlows_.clear();
  flowCount_ = 0;
  for (size_t k = 0; k < flowState_.size(); ++k) {
    const uint8_t state = flowState_[k];
    if (!(state & kLinked)) continue;
    ++flowCount_;
    const int32_t pair = static_cast<int32_t>(k) + 1;
    // Depends on activePair_, so EndDrag calls Recount before it resets the gesture.
    if (pair == activePair_) change_.pairsLinked.push_back(pair);
    if (state & kOnHintedSolution) change_.hintsOnSolution.push_back(pair);
  }
  change_.flowCount = flowCount_;
}

const BoardChange& BoardModel::EndDrag() {
  Begin();
  if (finished_ || activePair_ <= 0) return change_;
  change_.accepted = true;
  change_.moveCounted = CountsAsMove();
  Recount();

  activePair_ = 0;
  moveBeganCell_ = -1;
  continuousPair_ = false;
  didCut_ = false;
  // Every cut still in force becomes permanent.
  for (int32_t c : restoreList_) stacked_[static_cast<size_t>(c)] = 0;
  restoreList_.clear();

  if (flowCount_ != static_cast<int32_t>(stage_.lines.size())) return change_;
  // Linking all pairs is not enough, the board must be full too: with one uncovered cell left,
  // that cell is reported in emptyCells and play goes on.
  for (int32_t i = 0; i < cellCount(); ++i)
    if (At(i).pair == 0) change_.emptyCells.push_back(i);
  if (!change_.emptyCells.empty()) return change_;
  finished_ = true;
  change_.stageCleared = true;
  return change_;
}

int32_t BoardModel::ChooseHint(const std::vector<size_t>& order) {
  for (size_t k : order) {
    if (k >= stage_.lines.size()) continue;
    const auto& line = stage_.lines[k];
    CellState& first = At(line.front());
    if (first.showingHint) continue;
    // A pair drawn exactly along its solution needs no hint; any other route may still be hinted.
    if (LineDrawnExactly(k)) continue;
    for (int32_t i : line) At(i).showingHint = true;
    // A flow starting on a newly hinted cell may now lie on its hinted solution.
    for (size_t f = 0; f < flowState_.size(); ++f) MarkStale(f);
    return static_cast<int32_t>(k);
  }
  return -1;
}

bool BoardModel::LineDrawnExactly(size_t k) const {
  const auto& line = stage_.lines[k];
  const int32_t p = cells_[static_cast<size_t>(line.front())].pair;
  if (p < 1 || static_cast<size_t>(p) > pairList_.size()) return false;
  if (pairList_[static_cast<size_t>(p) - 1].size() != line.size()) return false;
  for (int32_t i : line)
    if (cells_[static_cast<size_t>(i)].pair != p) return false;
  return true;
}

bool BoardModel::LineCovered(size_t k) const {
  const auto& line = stage_.lines[k];
  const int32_t p = cells_[static_cast<size_t>(line.front())].pair;
  for (int32_t i : line)
    if (cells_[static_cast<size_t>(i)].pair != p) return false;
  return true;
}
