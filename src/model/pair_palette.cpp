// Pair colour table; produced by tools/artgen palette_opt (see docs/palette.md), do not hand-tune.
#include "model/pair_palette.h"

const std::array<uint32_t, kPairPaletteSize>& PairPaletteRgb() {
  static constexpr std::array<uint32_t, kPairPaletteSize> kColors{
      0xFC0000, 0x2474FF, 0x00C261, 0xFFCD00, 0xFC8600, 0x12C8FF, 0xFC00C0, 0x018D70,
      0xE491C2, 0x6F8433, 0xEC226E, 0xDEF289, 0x18FADE, 0xA0E6AC, 0x309EF4, 0xAF6395,
  };
  return kColors;
}
