// The pair colours as 8-bit RGB: vivid on the dark boards and kept apart under common colour-vision deficiencies.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kPairPaletteSize = 16;

// 0xRRGGBB, ordered: small stages use the first entries, so those are the most distinct classics.
const std::array<uint32_t, kPairPaletteSize>& PairPaletteRgb();
