// The desktop device with a window: the desktop's device plus SDL's clipboard.
#pragma once

#include "engine/platform/desktop/desktop_device.h"

namespace eng::sdl {

class SdlDevice : public desktop::DesktopDevice {
 public:
  using DesktopDevice::DesktopDevice;
  // Needs SDL's video (a window or the offscreen driver, which has no clipboard: false there).
  bool SetClipboardText(const std::string& text) override;
};

}  // namespace eng::sdl
