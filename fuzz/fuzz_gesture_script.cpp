// Gesture scripts: any text parses or fails with a positioned error, and what parses formats back to itself.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "core/gesture_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GestureScript script;
  try {
    script = ParseGestureScript(text);
  } catch (const GestureScriptError&) {
    return 0;
  }
  const GestureScript again = ParseGestureScript(FormatGestureScript(script));
  if (again.events.size() != script.events.size()) std::abort();
  for (size_t i = 0; i < script.events.size(); ++i) {
    const GestureEvent& a = script.events[i];
    const GestureEvent& b = again.events[i];
    if (a.kind != b.kind || a.cell != b.cell || a.seconds != b.seconds) std::abort();
  }
  return 0;
}
