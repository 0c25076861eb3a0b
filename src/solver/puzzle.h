// Boards, end points and solutions shared by the solver, generator and tools.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace solver {

// A board of width x height cells, row-major (index = row * width + column),
// with one pair of end points per colour.
struct Puzzle {
  int width = 0;
  int height = 0;
  std::vector<std::array<int, 2>> ends;

  int Cells() const { return width * height; }
  int Pairs() const { return static_cast<int>(ends.size()); }
};

// One path per pair, from ends[k][0] to ends[k][1], listed cell by cell.
struct Solution {
  std::vector<std::vector<int>> paths;

  bool operator==(const Solution&) const = default;
};

// The pack's order: each path runs from its lower end cell, paths sorted by
// their first cell. The solver's effort depends on pair order, so the
// generator checks boards in the order they are written.
Solution Tidy(Solution solution);

// The end points of a solution's paths.
Puzzle PuzzleOf(int width, int height, const Solution& solution);

// Empty string when `solution` solves `puzzle` under full cover: each path runs
// between its pair's ends through orthogonal neighbours, and the paths cover
// every cell exactly once. Otherwise a short reason.
std::string CheckSolution(const Puzzle& puzzle, const Solution& solution);

// Label of pair k in grid pictures: A-Z, a-z, then 0-9.
char PairLabel(int k);

// Rows of labels, one per line, for printing.
std::string RenderSolution(const Puzzle& puzzle, const Solution& solution);
// Labels with the links between cells drawn ('-' and '|'), so two solutions
// that colour the cells alike still look different.
std::string RenderLinks(const Puzzle& puzzle, const Solution& solution);
std::string RenderPuzzle(const Puzzle& puzzle);

}  // namespace solver
