// The app's run scripts: any text parses or yields one error naming its line and column.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const eng::headless::ParseResult result = eng::headless::ParseScript(text);
  if (result.error) {
    if (result.error->Format("f").find('\n') != std::string::npos) std::abort();  // one line, always
  }
  return 0;
}
