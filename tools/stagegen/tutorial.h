// The two teaching stages, fixed by hand rather than generated.
#pragma once

#include "model/tutorial_stage.h"
#include "solver/puzzle.h"
#include "solver_names.h"

namespace stagegen {

// Stage 1: four pairs on 5 x 5, two straight and one wrapping round the last.
Solution TutorialStage1();
// Stage 2: pair 2 starts in the top-right corner, where its first move is forced.
Solution TutorialStage2();

// The cell the game's second tutorial finger points at: the first entry of
// stage 2's line 1 (pair 2).
inline constexpr int kSecondFingerCell = kTutorial2CellIndex;
static_assert(kTutorial2BoardSize == 5, "TutorialStage2 is drawn on 5 x 5");

}  // namespace stagegen
