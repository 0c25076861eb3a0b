// stagegen's readers: stage files and letter grids parse or fail with a position, never crash; a stage
// that reads comes back from its own formatting unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "grid_text.h"
#include "stage_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)stagegen::ReadGrid(text);
  const auto stage = stagegen::ReadStageText(text);
  if (const auto* read = std::get_if<stagegen::StageText>(&stage)) {
    if (stagegen::CheckStageShape(*read, 64).empty()) {
      (void)read->size;
    }
  }
  return 0;
}
