// What the game's tutorial and the stage pack must agree on: where stage 2's tutorial finger stands.
#pragma once

#include <cstdint>

// Stage 2's tutorial finger stands on the first cell of that stage's solution line 1 (pair 2).
inline constexpr int32_t kTutorial2BoardSize = 5;
inline constexpr int32_t kTutorial2CellIndex = 4;  // the top-right corner
