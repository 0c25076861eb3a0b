// Stage texts ("N,v1::a,b,c;d,e,f"): writing them, and reading them with
// errors that name a line and column.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "solver/puzzle.h"
#include "solver_names.h"
#include "text_pos.h"

namespace stagegen {

// The pack version written after N in every header; the game ignores it.
inline constexpr std::string_view kPackVersion = "v1";

// One line per pair, in pair order, ending with a line break after the last number.
std::string FormatStage(int size, const Solution& solution);

struct StageText {
  int size = 0;
  std::vector<std::vector<int>> lines;
  std::vector<TextError> line_at;  // where each line starts (message empty), for later errors
};

// Reads a stage text by the game's rules (split on "::", then ";" and ",",
// dropping empty pieces; integers may carry white space and a sign). On a
// format error, says where.
std::variant<StageText, TextError> ReadStageText(std::string_view text);

// Empty when the stage meets the pack's rules: N from 1 to 256, at most
// `max_pairs` lines of at least three cells, every entry on the board,
// consecutive entries neighbours, every cell covered exactly once.
std::string CheckStageShape(const StageText& stage, int max_pairs);

}  // namespace stagegen
