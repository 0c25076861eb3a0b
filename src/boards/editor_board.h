// The editor's board: a size and the pairs placed so far, changed by taps on cells. A first tap starts a
// pair in the next free colour, a second places its partner, a tap on an end point takes its pair away.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/board_code.h"

namespace boards {

class EditorBoard {
 public:
  static constexpr int32_t kMinSize = 5, kMaxSize = 12;
  static constexpr int kColours = board_code::kMaxPairs;

  enum class Tap { kStarted, kPlaced, kRemoved, kFull, kIgnored };

  explicit EditorBoard(int32_t size = 6) { Resize(size); }
  // A new empty board of `size` (clamped to 5..12).
  void Resize(int32_t size);
  // Loads a board (a saved one); false, and nothing changes, when it does not fit the editor.
  bool Load(const CodeBoard& board);
  Tap TapCell(int32_t cell);

  int32_t size() const { return size_; }
  // Colour (0-based slot) of the end point on `cell`, or -1.
  int ColourAt(int32_t cell) const;
  // The colour waiting for its partner, or -1.
  int open() const { return open_; }
  int pairs() const;  // complete pairs
  // The board as a code carries it, once there are two complete pairs and none is waiting; pairs in
  // colour order.
  std::optional<CodeBoard> Board() const;

 private:
  int32_t size_ = 6;
  std::array<std::array<int32_t, 2>, kColours> ends_{};  // -1: none
  int open_ = -1;
};

}  // namespace boards
