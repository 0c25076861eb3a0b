// The clipboard (text), as the game uses it: the device port's (engine/ports/device.h). Until a
// platform installs a device (tests, headless runs) it is the run's own, so a copy followed by a
// paste works everywhere and a test can read what was copied.
#pragma once

#include <string>

namespace eng {

class Clipboard {
 public:
  // False when the platform refused.
  static bool SetText(const std::string& text);
  // "" when empty or unreadable.
  static std::string GetText();
};

}  // namespace eng
