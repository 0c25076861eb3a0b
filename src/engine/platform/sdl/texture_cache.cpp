// Lazy texture loading.
#include "engine/platform/sdl/texture_cache.h"

#include <SDL_image.h>

#include "engine/log.h"
#include "engine/resources.h"

namespace eng::sdl {

TextureCache::~TextureCache() {
  for (auto& [path, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

const TextureCache::Entry& TextureCache::Get(const std::string& path) {
  if (auto it = entries_.find(path); it != entries_.end()) return it->second;
  Entry e;
  auto file = Resources::Locate(path, {".png", ""});
  if (!file) {
    Log::Error("texture '" + path + "' not found in the asset folders");
  } else if (SDL_Surface* s = IMG_Load(file->string().c_str())) {
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.width = s->w;
    e.height = s->h;
    SDL_FreeSurface(s);
    if (e.texture) {
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    } else {
      Log::Error("texture '" + path + "': " + SDL_GetError());
    }
  } else {
    Log::Error("cannot decode " + file->string() + ": " + IMG_GetError());
  }
  return entries_.emplace(path, e).first->second;
}

}  // namespace eng::sdl
