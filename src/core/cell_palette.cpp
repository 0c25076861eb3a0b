// Pair colour table; produced by tools/artgen palette_opt (see docs/palette.md), do not hand-tune.
#include "core/cell_palette.h"

#include <cstdint>

namespace {
constexpr eng::Color FromHex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 255u) / 255.0f, static_cast<float>((rgb >> 8) & 255u) / 255.0f,
          static_cast<float>(rgb & 255u) / 255.0f, 1.0f};
}
}  // namespace

const std::array<eng::Color, kCellPaletteSize>& DefaultPairColors() {
  static constexpr std::array<eng::Color, kCellPaletteSize> kColors{
      FromHex(0xFC0000), FromHex(0x2474FF), FromHex(0x00C261), FromHex(0xFFCD00), FromHex(0xFC8600), FromHex(0x12C8FF),
      FromHex(0xFC00C0), FromHex(0x018D70), FromHex(0xE491C2), FromHex(0x6F8433), FromHex(0xEC226E), FromHex(0xDEF289),
      FromHex(0x18FADE), FromHex(0xA0E6AC), FromHex(0x309EF4), FromHex(0xAF6395),
  };
  return kColors;
}
