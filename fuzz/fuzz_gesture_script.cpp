// Gesture scripts: any text parses or fails with a positioned error, and what parses formats back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/gesture_script.h"

// Each input goes through ParseGestureScript. A refusal passes only with a line and column of at
// least 1 and a message without a newline. A success is formatted, parsed again and compared event
// by event, and a mismatch aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const GestureScriptResult parsed = ParseGestureScript(text);
  if (!parsed) {
    const GestureScriptError& e = parsed.error();
    if (e.line < 1 || e.column < 1 || e.message.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const GestureScript& script = *parsed;
  const GestureScriptResult reparsed = ParseGestureScript(FormatGestureScript(script));
  if (!reparsed) std::abort();
  const GestureScript& again = *reparsed;
  if (again.events.size() != script.events.size()) std::abort();
  for (size_t i = 0; i < script.events.size(); ++i) {
    const GestureEvent& a = script.events[i];
    const GestureEvent& b = again.events[i];
    // Seconds are compared exactly, so the formatter has to print enough digits for the parser to
    // recover the same value.
    if (a.kind != b.kind || a.cell != b.cell || a.seconds != b.seconds) std::abort();
  }
  return 0;
}
