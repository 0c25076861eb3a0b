// Templates of the board, its cells, warning marker, particle effects and tutorial fingers.
#pragma once

#include <cstdint>

// Stage 2's tutorial finger stands on the first cell of that stage's solution line 1 (pair 2).
inline constexpr int32_t kTutorial2BoardSize = 5;
inline constexpr int32_t kTutorial2CellIndex = 4;  // the top-right corner

// Registers every template the board uses under its PrefabPool path ("Prefabs/Game/Cell", ...).
// Call before PrefabPool::RegisterTemplate() builds the pool from them.
void RegisterBoardTemplates();

// Parts of RegisterBoardTemplates, one file each.
void RegisterCellTemplate();
void RegisterBoardTemplate();
void RegisterBoardEffectTemplates();
void RegisterTutorialTemplates();
