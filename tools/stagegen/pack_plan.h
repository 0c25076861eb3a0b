// The pack's curve: 20 themes of 45 stages, each theme two blocks of one size.
#pragma once

#include <cstdint>

#include "model/pair_palette.h"

namespace stagegen {

inline constexpr int kThemes = 20;
inline constexpr int kStagesPerTheme = 45;
inline constexpr int kStages = kThemes * kStagesPerTheme;
inline constexpr int kFirstBlockStages = 20;        // then 25 stages one size larger
inline constexpr int kMaxPairs = kPairPaletteSize;  // a colour for every pair
inline constexpr unsigned kPackSeed = 1;            // the checked-in pack: stagegen generate --seed 1

struct StageSlot {
  int stage = 0;  // 1..900
  int theme = 0;  // 1..20
  int size = 0;   // the board is size x size
  int pairs = 0;
  int block_first = 0;  // stages of one block share size and pairs, and are
  int block_last = 0;   // ordered by difficulty
  // Solver work allowed for each uniqueness check while generating: it caps
  // how hard a stage can be, rising through each theme from a base that
  // rises through the pack.
  uint64_t proof_budget = 0;
};

StageSlot SlotOf(int stage);

// Pairs planned for a board size: about one per row, up to the palette.
int PlannedPairs(int size);

}  // namespace stagegen
