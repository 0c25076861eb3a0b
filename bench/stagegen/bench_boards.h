// Boards for the benchmarks: pack stages by size, and checked-in fixtures.
#pragma once

#include <string>
#include <vector>

#include "solver/puzzle.h"
#include "solver_names.h"

namespace stagegen::bench {

// The end points of every pack stage with the given board size.
std::vector<Puzzle> PackBoards(int size);
// Every pack stage, in order.
std::vector<Puzzle> AllPackBoards();
// The plain grids in bench/stagegen/boards/<name>.txt (one board per file).
Puzzle FixtureBoard(const std::string& name);

}  // namespace stagegen::bench
