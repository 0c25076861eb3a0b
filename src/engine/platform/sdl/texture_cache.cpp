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

size_t TextureCache::EvictExcept(const std::unordered_set<std::string>& keep) {
  static const std::string kTurned = "#quarter";
  size_t freed = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    std::string path = it->first;
    if (path.size() > kTurned.size() && path.ends_with(kTurned)) path.resize(path.size() - kTurned.size());
    if (keep.contains(path)) {
      ++it;
      continue;
    }
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = entries_.erase(it);
    ++freed;
  }
  return freed;
}

const TextureCache::Entry& TextureCache::GetQuarterTurned(const std::string& path) {
  const std::string key = path + "#quarter";
  if (auto it = entries_.find(key); it != entries_.end()) return it->second;
  Entry e;
  auto file = Resources::Locate(path, {".png", ""});
  SDL_Surface* loaded = file ? IMG_Load(file->string().c_str()) : nullptr;
  SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  SDL_Surface* turned = s ? SDL_CreateRGBSurfaceWithFormat(0, s->h, s->w, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (turned) {
    // Destination (x, y) shows source (y, H - 1 - x): a clockwise quarter turn.
    for (int y = 0; y < turned->h; ++y)
      for (int x = 0; x < turned->w; ++x) {
        const auto* src =
            static_cast<const Uint32*>(s->pixels) + static_cast<size_t>(s->h - 1 - x) * (s->pitch / 4) + y;
        static_cast<Uint32*>(turned->pixels)[static_cast<size_t>(y) * (turned->pitch / 4) + x] = *src;
      }
    e.texture = SDL_CreateTextureFromSurface(renderer_, turned);
    e.width = turned->w;
    e.height = turned->h;
    if (e.texture) {
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    }
    SDL_FreeSurface(turned);
  }
  if (s) SDL_FreeSurface(s);
  return entries_.emplace(key, e).first->second;
}

}  // namespace eng::sdl
