// The pack's difficulty measure, read off the uniqueness proof.
#pragma once

#include <cstdint>

#include "solver/solver.h"
#include "solver_names.h"

namespace stagegen {

// The solver's work to prove the stage has one solution: search nodes plus
// trial moves (see docs/stage-pack.md). 1 means the local rules alone solve it.
inline uint64_t Difficulty(const SolveStats& proof) { return proof.Work(); }

}  // namespace stagegen
