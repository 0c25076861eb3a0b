// The pair colours: vivid on the dark boards and kept apart under common colour-vision deficiencies.
#pragma once

#include <array>

#include "engine/color.h"

constexpr int kCellPaletteSize = 16;

// Ordered: small stages use the first entries, so those are the most distinct classics.
const std::array<eng::Color, kCellPaletteSize>& DefaultPairColors();
