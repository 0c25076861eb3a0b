// The solver and the generator are the game's library (src/solver); stagegen's own code, its tests
// and benchmarks name them as if they were stagegen's.
#pragma once

#include "solver/puzzle.h"
#include "solver_names.h"

namespace stagegen {
using namespace ::solver;
}  // namespace stagegen
