// Stage record and the stage text parser ("N::a,b,c;d,e,f").
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct StageData {
  int32_t stage = 0;
  int32_t boardSize = 0;
  std::vector<std::vector<int32_t>> lines;
};

// Raised when a stage resource is missing or its text is malformed; the message
// names the resource and what was wrong.
class StageLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest board the game builds.
constexpr int32_t kMaxStageSize = 64;

// Parses a stage text. Accepts a UTF-8 byte-order mark and a line break after a final ';' (as editors
// save files); refuses text after a second "::". `resource` only names the text in error messages, which
// never carry raw control characters. Throws StageLoadError; never returns a partial record.
StageData ParseStageText(std::string_view text, std::string_view resource);

// What the loaders ask of a stage before it is played: a board of 2..kMaxStageSize, every entry on it,
// each step to a neighbouring cell, no cell on two lines or twice on one, two distinct ends per line. A
// file cut short or mangled fails here rather than loading as some other puzzle. Throws StageLoadError.
void CheckPlayableStage(const StageData& data, std::string_view resource);

// The resource name of a numbered stage: "Stage/stage_7".
std::string StageResourceName(int32_t stage);
