// One attempt: the model's gestures with the move count, the play time and undo/redo around them.
#include "model/play_session.h"

std::string PlaySession::Start(const StageData& stage, size_t paletteSize) {
  paletteSize_ = paletteSize;
  moveCount_ = 0;
  playTime_ = 0.f;
  undo_.clear();
  redo_.clear();
  inGesture_ = false;
  return model_.Reset(stage, paletteSize);
}

std::string PlaySession::Restart() {
  const StageData stage = model_.stage();
  return Start(stage, paletteSize_);
}

const BoardChange& PlaySession::Press(int32_t cell) {
  // A press before the last one's drag end carries that gesture on: it began where that one did.
  const bool fresh = model_.activePair() == 0;
  if (fresh && !model_.finished()) before_ = model_.Snapshot();
  const BoardChange& change = model_.Press(cell);
  if (change.accepted) inGesture_ = true;
  return change;
}

const BoardChange& PlaySession::MoveTo(int32_t cell) { return model_.DragTo(cell); }

const BoardChange& PlaySession::Release() {
  const bool changed = inGesture_ && GestureChanged();
  const BoardChange& change = model_.EndDrag();
  if (!change.accepted) return change;
  inGesture_ = false;
  if (changed) {
    if (undo_.size() >= kMaxUndo) undo_.erase(undo_.begin());
    undo_.push_back(std::move(before_));
    redo_.clear();
  }
  if (change.moveCounted) ++moveCount_;
  if (change.stageCleared) {
    // A cleared stage is final: nothing to take back.
    undo_.clear();
    redo_.clear();
    if (auto cleared = onCleared) cleared();
  }
  return change;
}

bool PlaySession::GestureChanged() const { return inGesture_ && !model_.Matches(before_); }

bool PlaySession::CanUndo() const { return !model_.finished() && (!undo_.empty() || GestureChanged()); }

bool PlaySession::CanRedo() const { return !model_.finished() && !redo_.empty() && !GestureChanged(); }

const BoardChange& PlaySession::Undo() {
  if (model_.finished()) return refused_;
  if (GestureChanged()) {
    // The gesture in progress is taken back whole; it never reached the history.
    inGesture_ = false;
    return model_.Restore(before_);
  }
  if (undo_.empty()) return refused_;
  inGesture_ = false;
  redo_.push_back(model_.Snapshot());
  const BoardChange& change = model_.Restore(undo_.back());
  undo_.pop_back();
  return change;
}

const BoardChange& PlaySession::Redo() {
  if (!CanRedo()) return refused_;
  inGesture_ = false;
  undo_.push_back(model_.Snapshot());
  const BoardChange& change = model_.Restore(redo_.back());
  redo_.pop_back();
  return change;
}

void PlaySession::AddPlayTime(float seconds) {
  if (!model_.finished() && seconds > 0.f) playTime_ += seconds;
}
