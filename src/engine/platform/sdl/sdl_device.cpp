// SDL's clipboard for the desktop device.
#include "engine/platform/sdl/sdl_device.h"

#include <SDL.h>

namespace eng::sdl {

bool SdlDevice::SetClipboardText(const std::string& text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace eng::sdl
