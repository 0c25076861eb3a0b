// The pair colours as engine colours, for the cells that tint their pieces with them.
#pragma once

#include <array>

#include "engine/color.h"
#include "model/pair_palette.h"

constexpr int kCellPaletteSize = kPairPaletteSize;

// Entry p - 1 is pair p's colour; the table itself lives in the model (PairPaletteRgb).
const std::array<eng::Color, kCellPaletteSize>& DefaultPairColors();
