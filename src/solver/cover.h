// Random path covers: the candidate solutions the generator starts from.
#pragma once

#include <optional>

#include "solver/puzzle.h"
#include "solver/rng.h"

namespace solver {

struct CoverParams {
  int width = 5;
  int height = 5;
  int max_pairs = 16;    // paths are merged until there are at most this many
  int min_length = 3;    // cells per path
  int walk_length = 12;  // a growing path stops near this length
  int hug = 80;          // percent of steps that take the most hemmed-in neighbour
};

// Partitions the board into simple paths of at least min_length cells, at
// most max_pairs of them; nullopt when this attempt got stuck.
std::optional<Solution> RandomCover(Rng& rng, const CoverParams& params);

// True when some path runs twice in the same direction along the two sides of
// a 2 x 2 block: swapping those sides for the other two gives a second cover,
// so such a cover can never be a unique solution.
bool HasParallelRun(int width, int height, const Solution& cover);

}  // namespace solver
