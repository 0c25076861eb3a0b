// One attempt at a stage: the board's rules, the move count, the play time and the undo history.
// Every front end (pointer, keys, scripts, tests) plays through it on cell indices; the counters the
// play scenes show mirror it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/board_model.h"
#include "model/stage_data.h"

class PlaySession {
 public:
  // Undo reaches this many gestures back; older ones are let go (about 1.8 MB on a full 15 x 15).
  static constexpr size_t kMaxUndo = 1000;

  // A fresh attempt at `stage`: the board as it starts, no moves, no time, no history. The fault when
  // the stage is refused (the session is empty then).
  std::string Start(const StageData& stage, size_t paletteSize);
  // The same stage from scratch.
  std::string Restart();

  // A gesture: press a cell, move the pointer to cells (a flick walks the cells between), release
  // (the drag end: the move test, the recount, completion).
  const BoardChange& Press(int32_t cell);
  const BoardChange& MoveTo(int32_t cell);
  const BoardChange& Release();

  // Takes back the last gesture that changed the board, or the one in progress. Not a move, and the
  // move count stays. Refused (not accepted) with nothing to undo and once the stage is cleared.
  const BoardChange& Undo();
  // Gives back what the last undo took; a gesture that changes the board empties the redo list.
  const BoardChange& Redo();
  bool CanUndo() const;
  bool CanRedo() const;

  // A hint among the lines in `order` (see BoardModel::ChooseHint); untouched by undo.
  int32_t Hint(const std::vector<size_t>& order) { return model_.ChooseHint(order); }

  // Play time runs while the scene's clock does, and stops at the clear.
  void AddPlayTime(float seconds);

  // The completion event: the stage was cleared by the release that just returned. The clear is
  // recorded here.
  std::function<void()> onCleared;

  const BoardModel& model() const { return model_; }
  int32_t moveCount() const { return moveCount_; }
  float playTime() const { return playTime_; }
  bool cleared() const { return model_.finished(); }
  size_t undoDepth() const { return undo_.size(); }
  size_t redoDepth() const { return redo_.size(); }

 private:
  // The gesture in progress changed the drawing since it began.
  bool GestureChanged() const;

  BoardModel model_;
  size_t paletteSize_ = 0;
  int32_t moveCount_ = 0;
  float playTime_ = 0.f;
  // The drawing before each committed gesture that changed it, oldest first; redo_ holds what undo
  // took, the latest last.
  std::vector<BoardSnapshot> undo_, redo_;
  // The drawing when the gesture in progress began (a press without a drag end carries over).
  BoardSnapshot before_;
  bool inGesture_ = false;
  BoardChange refused_;
};
