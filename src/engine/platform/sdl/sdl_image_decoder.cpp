// Decoding from memory with IMG_Load_RW, converted to RGBA.
#include "engine/platform/sdl/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/images.h"

namespace eng::sdl {

namespace {

std::optional<RgbaImage> DecodeWithSdl(std::span<const uint8_t> bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    error = std::string("not a picture: ") + IMG_GetError();
    return std::nullopt;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    error = std::string("cannot convert the picture: ") + SDL_GetError();
    return std::nullopt;
  }
  RgbaImage image;
  image.width = s->w;
  image.height = s->h;
  image.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&image.rgba[static_cast<size_t>(y) * s->w * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return image;
}

}  // namespace

void InstallImageDecoder() {
  const SDL_threadID mainThread = SDL_ThreadID();
  Images::SetDecoder([mainThread](std::span<const uint8_t> bytes, std::string& error) {
    auto image = DecodeWithSdl(bytes, error);
    // SDL keeps its error text per thread and frees it only on threads it started: a
    // worker of ours drops it here (never the main thread, whose SDL state must stay).
    if (SDL_ThreadID() != mainThread) SDL_TLSCleanup();
    return image;
  });
}

}  // namespace eng::sdl
