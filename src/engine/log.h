// Engine log: plain text lines at error or information level, with a test sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Error };

namespace Log {
void Error(std::string_view line);
void Info(std::string_view line);
// Replaces the sink (stderr by default); pass nullptr to restore it.
using Sink = std::function<void(LogLevel, std::string_view)>;
void SetSink(Sink sink);
}  // namespace Log

}  // namespace eng
