// Line and column of an offset in a text, for error messages.
#pragma once

#include <string>
#include <string_view>

namespace stagegen {

struct TextError {
  int line = 0;    // 1-based
  int column = 0;  // 1-based
  std::string message;

  std::string Format(std::string_view file) const {
    return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
  }
};

inline TextError ErrorAt(std::string_view text, size_t offset, std::string message) {
  TextError e{1, 1, std::move(message)};
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++e.line;
      e.column = 1;
    } else {
      ++e.column;
    }
  }
  return e;
}

}  // namespace stagegen
