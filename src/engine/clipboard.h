// The device's clipboard (text). A platform installs its own; until then (tests, headless runs) it is an
// in-memory one, so a copy followed by a paste works everywhere and a test can read what was copied.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Clipboard {
 public:
  struct Backend {
    std::function<bool(const std::string&)> set;  // false when the device refused
    std::function<std::string()> get;             // "" when empty or unreadable
  };
  // Installs `backend`; an empty one goes back to the in-memory clipboard.
  static void Install(Backend backend);
  static bool SetText(const std::string& text);
  static std::string GetText();
};

}  // namespace eng
