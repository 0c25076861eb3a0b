// Pictures by asset path, loaded on first use through eng::Resources and SDL_image.
// Textures keep straight (not premultiplied) alpha and draw with SDL_BLENDMODE_BLEND; clear
// texels take their visible neighbours' colour on loading, so filtering at a sprite's edge
// never mixes in the black of empty pixels (dark outlines where pieces overlap).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng::sdl {

// Gives each fully clear texel next to a visible one the alpha-weighted mean colour of its
// visible neighbours, `passes` rings deep. `rgba` is RGBA32, `pitch` in bytes.
void BleedClearTexels(uint8_t* rgba, int width, int height, int pitch, int passes);

class TextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // null: missing or undecodable (remembered, logged once)
    int width = 0, height = 0;
  };

  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  const Entry& Get(const std::string& path);
  // The same picture turned a quarter turn clockwise (width and height swap): texel (u, v)
  // of the original sits at (1 - v, u). For renderers that map turned quads badly.
  const Entry& GetQuarterTurned(const std::string& path);
  // Frees the pictures (and their turned copies) whose path is not in `keep`.
  size_t EvictExcept(const std::unordered_set<std::string>& keep);
  size_t size() const { return entries_.size(); }

 private:
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace eng::sdl
