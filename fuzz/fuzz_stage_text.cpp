// Stage files as the game reads them: any text parses or is refused with a one-line message, and what the
// loaders accept is a board every cell of which the board can index.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/stage_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const StageDataResult loaded = ParsePlayableStage(text, "Stage/fuzz");
  if (!loaded) {
    const std::string& message = loaded.error();
    if (!message.starts_with("stage 'Stage/fuzz': ")) std::abort();  // always names the resource
    for (char c : message) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();  // never raw control characters
    }
    return 0;
  }
  const StageData& stage = *loaded;
  const int64_t cells = static_cast<int64_t>(stage.boardSize) * stage.boardSize;
  for (const auto& line : stage.lines) {
    if (line.size() < 2) std::abort();
    for (int32_t c : line) {
      if (c < 0 || c >= cells) std::abort();
    }
  }
  return 0;
}
