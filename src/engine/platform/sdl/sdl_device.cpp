// SDL's clipboard for the desktop device.
#include "engine/platform/sdl/sdl_device.h"

#include <SDL.h>

#include <cstring>

namespace eng::sdl {

namespace {
// Sends clipboard calls to SDL while a real desktop video driver is running, and to the base
// device otherwise. Both methods ask anew at each call, so the choice follows video as it starts
// or stops.
bool DesktopVideo() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
}  // namespace

bool SdlDevice::SetClipboardText(const std::string& text) {
  if (!DesktopVideo()) return DesktopDevice::SetClipboardText(text);
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlDevice::ClipboardText() {
  if (!DesktopVideo()) return DesktopDevice::ClipboardText();
  char* got = SDL_GetClipboardText();
  std::string text = got ? got : "";
  SDL_free(got);
  return text;
}

}  // namespace eng::sdl
