// The rules of one black-hole run: the shared move budget, the score and when the run ends.
// Plain state with no engine include, so the rules are tested without a world.
#pragma once

#include <cstdint>

class BlackholeRun {
 public:
  static constexpr int32_t kPointsPerSize = 10;

  // A fresh run: score 0, one move in hand before the first stage's pairs arrive.
  void Reset();
  // A new stage comes in: its pairs join what is left of the budget.
  void AddStage(int32_t pairs);
  // One counted move costs one. The board raises it before it checks completion, so spending the
  // last move only marks the end as pending; SettleMove decides it.
  void CountMove();
  // Called once the board has checked the move for completion. A completing move is a clear even
  // when it spent the last move. Returns true when this call ended the run.
  bool SettleMove(bool stageComplete);
  // A cleared stage of size `boardSize`: adds and returns its gain (10 points per unit of size).
  int32_t Clear(int32_t boardSize);

  // The top score after a run reached `score`: raised, never lowered.
  static int32_t RaisedTop(int32_t storedTop, int32_t score) { return score > storedTop ? score : storedTop; }
  static int32_t Gain(int32_t boardSize) { return boardSize * kPointsPerSize; }

  int32_t score() const { return score_; }
  // Boards cleared in this run.
  int32_t clears() const { return clears_; }
  int32_t budget() const { return budget_; }
  bool over() const { return over_; }
  bool endPending() const { return endPending_; }

 private:
  int32_t score_ = 0;
  int32_t clears_ = 0;
  int32_t budget_ = 1;
  bool over_ = false;
  bool endPending_ = false;
};
