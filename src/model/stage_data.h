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

// Parses a stage text. `resource` only names the text in error messages.
// Throws StageLoadError; never returns a partial record.
StageData ParseStageText(std::string_view text, std::string_view resource);

// The resource name of a numbered stage: "Stage/stage_7".
std::string StageResourceName(int32_t stage);
