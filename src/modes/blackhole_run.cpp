// Budget and score bookkeeping of a black-hole run.
#include "modes/blackhole_run.h"

void BlackholeRun::Reset() { *this = BlackholeRun{}; }

void BlackholeRun::AddStage(int32_t pairs) {
  if (over_) return;
  if (pairs > 0) budget_ += pairs;
}

void BlackholeRun::CountMove() {
  // A finished run takes no more moves, so the budget never goes below zero.
  if (over_ || budget_ <= 0) return;
  --budget_;
  if (budget_ == 0) endPending_ = true;
}

bool BlackholeRun::SettleMove(bool stageComplete) {
  if (!endPending_) return false;
  endPending_ = false;
  if (stageComplete) return false;
  over_ = true;
  return true;
}

int32_t BlackholeRun::Clear(int32_t boardSize) {
  if (over_ || boardSize <= 0) return 0;
  const int32_t gain = Gain(boardSize);
  score_ += gain;
  ++clears_;
  return gain;
}
