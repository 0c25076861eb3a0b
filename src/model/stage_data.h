// Stage record and the stage text parser ("N::a,b,c;d,e,f").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

struct StageData {
  int32_t stage = 0;
  int32_t boardSize = 0;
  std::vector<std::vector<int32_t>> lines;
};

// A stage, or why a stage resource is missing or malformed: "stage 'Stage/stage_7': what was wrong".
using StageDataResult = Result<StageData>;

// The largest board the game builds.
constexpr int32_t kMaxStageSize = 64;

// Parses a stage text. Accepts a UTF-8 byte-order mark and a line break after a final ';' (as editors
// save files); refuses text after a second "::". `resource` only names the text in error messages, which
// never carry raw control characters. Never returns a partial record.
StageDataResult ParseStageText(std::string_view text, std::string_view resource);

// What the loaders ask of a stage before it is played: a board of 2..kMaxStageSize, every entry on it,
// each step to a neighbouring cell, no cell on two lines or twice on one, two distinct ends per line. A
// file cut short or mangled fails here rather than loading as some other puzzle. Empty when it is
// playable; otherwise the fault, worded as ParseStageText's.
std::string CheckPlayableStage(const StageData& data, std::string_view resource);
// ParseStageText, then CheckPlayableStage.
StageDataResult ParsePlayableStage(std::string_view text, std::string_view resource);

// The resource name of a numbered stage: "Stage/stage_7".
std::string StageResourceName(int32_t stage);

// The stage text of a board and its lines, one ';' between lines: "N::a,b,c;d,e,f". `headerTail`
// follows N in the header (the pack writes its version there, which the parser never reads).
std::string FormatStageText(int32_t boardSize, const std::vector<std::vector<int32_t>>& lines,
                            std::string_view headerTail = {});

// Cells a and b (row-major on a board `width` cells wide, any height) share an edge.
constexpr bool AreNeighbours(int32_t a, int32_t b, int32_t width) {
  return (a / width == b / width && (a - b == 1 || b - a == 1)) || a - b == width || b - a == width;
}
