// Reference counter for the solver tests: plain enumeration of every path set.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/puzzle.h"
#include "solver_names.h"

namespace stagegen::test {

struct BruteResult {
  uint64_t count = 0;               // every full-cover solution, up to `cap`
  std::vector<Solution> solutions;  // the first few (`keep`), in enumeration order
};

// Tries every simple path for pair 1, then for pair 2 in the cells left, and
// so on; counts the path sets that cover the whole board. No pruning beyond
// "a cell is used once", so it is obviously right and only fit for small boards.
// Keeps the first `keep` solutions.
BruteResult BruteForce(const Puzzle& puzzle, uint64_t cap = 1'000'000, size_t keep = 4);

}  // namespace stagegen::test
