// Sizes and pairs per stage.
#include "pack_plan.h"

namespace stagegen {

int PlannedPairs(int size) {
  if (size <= 11) return size - 1;
  if (size == 12) return 12;
  if (size == 13) return 14;
  return kMaxPairs;
}

StageSlot SlotOf(int stage) {
  StageSlot s;
  s.stage = stage;
  s.theme = (stage - 1) / kStagesPerTheme + 1;
  const int first = (s.theme - 1) * kStagesPerTheme + 1;
  const int index = stage - first;
  // Theme sizes climb evenly from 5 to 13 (rounded), the second block of a
  // theme one larger: 5, 5, 6, 6, 7, 7, 8, 8, 8, 9, 9, 10, 10, 10, 11, 11, 12, 12, 13, 13.
  const int base = 5 + ((s.theme - 1) * 16 + (kThemes - 1)) / (2 * (kThemes - 1));
  const bool second = index >= kFirstBlockStages;
  s.size = base + (second ? 1 : 0);
  s.pairs = PlannedPairs(s.size);
  s.block_first = second ? first + kFirstBlockStages : first;
  s.block_last = second ? first + kStagesPerTheme - 1 : first + kFirstBlockStages - 1;
  // From base to twice base across the theme; base from 1000 to 4000 across the pack.
  const uint64_t budget = 1000 + 3000 * static_cast<uint64_t>(s.theme - 1) / (kThemes - 1);
  s.proof_budget = budget + budget * static_cast<uint64_t>(index) / (kStagesPerTheme - 1);
  return s;
}

}  // namespace stagegen
