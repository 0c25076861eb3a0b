// The pair colours shared by the cell template and the board's stage check.
#pragma once

#include <vector>

#include "engine/color.h"

// Pair p is drawn in entry p - 1; a stage may not use more pairs than this holds.
const std::vector<eng::Color>& BoardPairColors();
