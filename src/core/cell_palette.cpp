// The model's pair palette converted once to engine colours.
#include "core/cell_palette.h"

#include <cstddef>
#include <cstdint>

// The table is built on the first call and kept, so the returned reference stays valid. Red is the
// high byte: 0xFF8000 becomes 1, about 0.502 and 0, with alpha 1.
const std::array<eng::Color, kCellPaletteSize>& DefaultPairColors() {
  static const std::array<eng::Color, kCellPaletteSize> kColors = [] {
    std::array<eng::Color, kCellPaletteSize> out{};
    for (size_t i = 0; i < out.size(); ++i) {
      const uint32_t rgb = PairPaletteRgb()[i];
      out[i] = {static_cast<float>((rgb >> 16) & 255u) / 255.0f, static_cast<float>((rgb >> 8) & 255u) / 255.0f,
                static_cast<float>(rgb & 255u) / 255.0f, 1.0f};
    }
    return out;
  }();
  return kColors;
}
