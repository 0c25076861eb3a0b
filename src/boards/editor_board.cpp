// Taps on the editor's board.
#include "boards/editor_board.h"

#include <algorithm>

namespace boards {

// Each colour owns a slot of two cell indices, -1 when empty, and at most one slot is half filled:
// the one open_ names. Taps fill and clear slots, and Board() exports the complete ones.
void EditorBoard::Resize(int32_t size) {
  size_ = std::clamp(size, kMinSize, kMaxSize);
  for (auto& e : ends_) e = {-1, -1};
  open_ = -1;
}

bool EditorBoard::Load(const CodeBoard& board) {
  if (board.size < kMinSize || board.size > kMaxSize || board.ends.size() > static_cast<size_t>(kColours) ||
      !board_code::CheckBoard(board).empty())
    return false;
  Resize(board.size);
  for (size_t k = 0; k < board.ends.size(); ++k) ends_[k] = board.ends[k];
  return true;
}

int EditorBoard::ColourAt(int32_t cell) const {
  // Empty slots hold -1 too, so a cell of -1 would match one; the sign test turns that into no
  // colour.
  for (int k = 0; k < kColours; ++k)
    if (ends_[k][0] == cell || ends_[k][1] == cell) return cell >= 0 ? k : -1;
  return -1;
}

EditorBoard::Tap EditorBoard::TapCell(int32_t cell) {
  if (cell < 0 || cell >= size_ * size_) return Tap::kIgnored;
  if (const int k = ColourAt(cell); k >= 0) {
    ends_[k] = {-1, -1};
    if (open_ == k) open_ = -1;
    return Tap::kRemoved;
  }
  if (open_ >= 0) {
    ends_[open_][1] = cell;
    open_ = -1;
    return Tap::kPlaced;
  }
  // The lowest free slot is reused: with colours 0, 1 and 2 placed, removing 1 makes the next
  // start 1 again.
  for (int k = 0; k < kColours; ++k)
    if (ends_[k][0] < 0) {
      ends_[k] = {cell, -1};
      open_ = k;
      return Tap::kStarted;
    }
  return Tap::kFull;
}

int EditorBoard::pairs() const {
  return static_cast<int>(std::count_if(ends_.begin(), ends_.end(), [](const auto& e) { return e[1] >= 0; }));
}

std::optional<CodeBoard> EditorBoard::Board() const {
  if (open_ >= 0 || pairs() < board_code::kMinPairs) return std::nullopt;
  CodeBoard b;
  b.size = size_;
  // Gaps close up here: slots 0 and 2 become pairs 0 and 1.
  for (const auto& e : ends_)
    if (e[1] >= 0) b.ends.push_back(e);
  return b;
}

}  // namespace boards
