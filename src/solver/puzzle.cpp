// Solution checks and text pictures of boards.
#include "solver/puzzle.h"

#include <algorithm>

#include "model/stage_data.h"

namespace solver {

// Puts solutions in a standard order, takes end points from them, checks them and draws them as
// text. Path k belongs to pair k throughout, so one index picks the end points, the owner in the
// check and the label in a picture. Tidy can change both the order and the direction of paths, so
// a Puzzle matches a tidied solution only if PuzzleOf is called after it.
Solution Tidy(Solution s) {
  for (auto& path : s.paths)
    if (path.front() > path.back()) std::reverse(path.begin(), path.end());
  std::sort(s.paths.begin(), s.paths.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return s;
}

Puzzle PuzzleOf(int width, int height, const Solution& solution) {
  Puzzle p;
  p.width = width;
  p.height = height;
  for (const auto& path : solution.paths) p.ends.push_back({path.front(), path.back()});
  return p;
}

std::string CheckSolution(const Puzzle& puzzle, const Solution& solution) {
  const int n = puzzle.Cells();
  // Comes first because the loop below uses k for both paths and ends.
  if (static_cast<int>(solution.paths.size()) != puzzle.Pairs()) return "wrong number of paths";
  std::vector<int> owner(n, -1);
  for (int k = 0; k < puzzle.Pairs(); ++k) {
    const auto& path = solution.paths[k];
    const std::string name = "path " + std::to_string(k + 1);
    if (path.size() < 2) return name + " is shorter than two cells";
    // Direction counts: a path listed from ends[k][1] to ends[k][0] fails.
    if (path.front() != puzzle.ends[k][0] || path.back() != puzzle.ends[k][1])
      return name + " does not run between its end points";
    for (size_t i = 0; i < path.size(); ++i) {
      const int c = path[i];
      // Must precede the use of c as an index into owner.
      if (c < 0 || c >= n) return name + " leaves the board";
      // Also catches a path that crosses itself, since its own cells are marked as it goes.
      if (owner[c] >= 0) return "cell " + std::to_string(c) + " is covered twice";
      owner[c] = k;
      if (i > 0) {
        if (!AreNeighbours(path[i - 1], c, puzzle.width)) return name + " jumps between cells that are not neighbours";
      }
    }
  }
  for (int c = 0; c < n; ++c)
    if (owner[c] < 0) return "cell " + std::to_string(c) + " is not covered";
  return {};
}

char PairLabel(int k) {
  // 0 gives A, 26 gives a, 52 gives 0; from 62 on, pairs share the question mark.
  if (k < 26) return static_cast<char>('A' + k);
  if (k < 52) return static_cast<char>('a' + k - 26);
  if (k < 62) return static_cast<char>('0' + k - 52);
  return '?';
}

std::string RenderSolution(const Puzzle& puzzle, const Solution& solution) {
  std::string grid(puzzle.Cells(), '.');
  for (size_t k = 0; k < solution.paths.size(); ++k)
    for (int c : solution.paths[k]) grid[c] = PairLabel(static_cast<int>(k));
  std::string out;
  for (int r = 0; r < puzzle.height; ++r) out += grid.substr(r * puzzle.width, puzzle.width) + "\n";
  return out;
}

std::string RenderLinks(const Puzzle& puzzle, const Solution& solution) {
  // Cells sit at even rows and columns with links between them, so a board 5 wide draws 9 columns.
  const int w = 2 * puzzle.width - 1, h = 2 * puzzle.height - 1;
  std::vector<std::string> rows(h, std::string(w, ' '));
  for (size_t k = 0; k < solution.paths.size(); ++k) {
    const auto& path = solution.paths[k];
    for (size_t i = 0; i < path.size(); ++i) {
      const int r = path[i] / puzzle.width, c = path[i] % puzzle.width;
      rows[2 * r][2 * c] = PairLabel(static_cast<int>(k));
      if (i == 0) continue;
      const int pr = path[i - 1] / puzzle.width, pc = path[i - 1] % puzzle.width;
      // The sum of two cell coordinates is the midpoint of their doubled positions: on a board 5
      // wide, cells 6 and 7 (row 1, columns 1 and 2) put '-' at row 2, column 3.
      rows[r + pr][c + pc] = r == pr ? '-' : '|';
    }
  }
  std::string out;
  for (auto& row : rows) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  return out;
}

std::string RenderPuzzle(const Puzzle& puzzle) {
  // Cells that are no end point keep the dot.
  std::string grid(puzzle.Cells(), '.');
  for (int k = 0; k < puzzle.Pairs(); ++k)
    for (int c : puzzle.ends[k]) grid[c] = PairLabel(k);
  std::string out;
  for (int r = 0; r < puzzle.height; ++r) out += grid.substr(r * puzzle.width, puzzle.width) + "\n";
  return out;
}

}  // namespace solver
