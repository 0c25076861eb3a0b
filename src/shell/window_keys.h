// The desktop's window keys: F11 and Alt+Enter switch full screen, and the choice is kept with the
// settings ("is_fullscreen") for the next launch.
#pragma once

#include "registry/vx_singleton.h"

class WindowKeys : public VxSingleton<WindowKeys> {
 public:
  static constexpr const char* kKey = "is_fullscreen";
  // Applies the stored choice (the app calls it once its window, if any, is open).
  static void ApplyStored();
  static void Toggle();
  void Update() override;
};
