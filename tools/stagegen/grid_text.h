// Plain grids: rows of characters, '.' for an empty cell and one letter or
// digit per pair of end points.
#pragma once

#include <string_view>
#include <variant>

#include "solver/puzzle.h"
#include "solver_names.h"
#include "text_pos.h"

namespace stagegen {

// Pairs are numbered in reading order of their first end point. Rows must be
// equally long; trailing white space and blank lines at the end are ignored.
// Each label must occur exactly twice.
std::variant<Puzzle, TextError> ReadGrid(std::string_view text);

}  // namespace stagegen
