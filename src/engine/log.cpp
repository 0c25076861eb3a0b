// Log lines go to stderr unless a sink has been installed (tests capture them).
#include "engine/log.h"

#include <cstdio>

namespace eng::Log {
namespace {
Sink& CurrentSink() {
  static Sink sink;
  return sink;
}
void Write(LogLevel level, std::string_view line) {
  if (auto& sink = CurrentSink()) {
    sink(level, line);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info", static_cast<int>(line.size()),
               line.data());
}
}  // namespace

void Error(std::string_view line) { Write(LogLevel::Error, line); }
void Info(std::string_view line) { Write(LogLevel::Info, line); }
void SetSink(Sink sink) { CurrentSink() = std::move(sink); }
}  // namespace eng::Log
