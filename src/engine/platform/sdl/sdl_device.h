// The desktop device with a window: the desktop's device plus the desktop's clipboard through SDL.
#pragma once

#include "engine/platform/desktop/desktop_device.h"

namespace eng::sdl {

class SdlDevice : public desktop::DesktopDevice {
 public:
  using DesktopDevice::DesktopDevice;
  // The desktop's clipboard once a window's video is up; before that (and under the offscreen
  // driver of headless runs) the run's own.
  bool SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
};

}  // namespace eng::sdl
