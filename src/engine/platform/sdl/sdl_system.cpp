// SDL start-up and shutdown, with the hints the front end relies on.
#include "engine/platform/sdl/sdl_system.h"
#include "engine/platform/sdl/sdl_image_decoder.h"
#include "engine/platform/sdl/picture_warmer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/log.h"
#include "engine/platform/sdl/leak_check.h"

namespace eng::sdl {

namespace {
// Brings SDL, SDL_ttf and SDL_image up once and takes them down again, with coreUp recording
// whether they run. StartVideo goes through StartCore first and adds the video subsystem if it is
// not yet up. StartCore belongs on the main thread, because InstallImageDecoder remembers its
// caller as that thread.
bool coreUp = false;
}

bool StartCore(std::string* error) {
  if (coreUp) return true;
  SDL_SetMainReady();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Touches arrive as finger events; mouse presses must not be echoed as touches.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "Tether");
  if (SDL_Init(0) != 0) {
    if (error) *error = std::string("SDL_Init: ") + SDL_GetError();
    return false;
  }
  if (TTF_Init() != 0) {
    if (error) *error = std::string("TTF_Init: ") + TTF_GetError();
    // Undoes SDL_Init; coreUp is still false, so a later call starts from the beginning.
    SDL_Quit();
    return false;
  }
  int hbMajor = 0, hbMinor = 0, hbPatch = 0;
  TTF_GetHarfBuzzVersion(&hbMajor, &hbMinor, &hbPatch);
  if (hbMajor == 0 && hbMinor == 0)
    Log::Info("warning: SDL_ttf was built without HarfBuzz; Arabic and Thai will not shape");
  // Only missing PNG support is logged, and start-up goes on even then.
  if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) Log::Error(std::string("IMG_Init: ") + IMG_GetError());
  // Downloaded pictures decode through SDL_image too.
  InstallImageDecoder();
  coreUp = true;
  return true;
}

bool StartVideo(std::string* error) {
  if (!StartCore(error)) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  SystemAllocations system;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

void Shutdown() {
  if (!coreUp) return;
  // Warm pictures are dropped while the libraries still run. Clearing coreUp at the end lets
  // StartCore run again.
  DropWarmPictures();
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  coreUp = false;
}

bool ShowMessage(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace eng::sdl
