// Glyph images packed into a few shared textures (pages), so text is drawn as quads from them
// and a new line of text needs neither a texture of its own nor, once its glyphs are in, a render.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::sdl {

struct AtlasSpot {
  SDL_Texture* texture = nullptr;
  int page = 0;
  int x = 0, y = 0, w = 0, h = 0;  // texels in the page, the clear texel round the image included
  int side = 0;                    // the page's width and height
};

class GlyphAtlas {
 public:
  GlyphAtlas(SDL_Renderer* renderer, int side, int maxPages);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The spot of an image put in before; null when there is none (or it went with its page).
  const AtlasSpot* Find(const std::string& key);
  // Puts in a w x h coverage image (a byte a texel, rows `pitch` apart) drawn white, with a clear
  // texel round it; null when it cannot go in (too big, or every page is in use this frame).
  const AtlasSpot* Add(const std::string& key, int w, int h, const uint8_t* coverage, int pitch);
  // Marks a page as drawn from this frame (it is not emptied for room until the next).
  void Touch(int page) { pages_[static_cast<size_t>(page)].used = frame_; }
  void EndFrame() { ++frame_; }
  // Empties and frees the pages nothing drew from this frame.
  void ReleaseIdle();

  // Called with a page's number just before it is emptied to make room.
  std::function<void(int)> onEmptied;

  size_t pages() const;
  size_t images() const { return spots_.size(); }
  size_t bytes() const { return pages() * static_cast<size_t>(side_) * side_ * 4; }
  long long texturesMade() const { return texturesMade_; }
  long long emptied() const { return emptied_; }  // pages emptied to make room

 private:
  struct Shelf {
    int y = 0, height = 0, x = 0;
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;
    int top = 0;  // first row no shelf holds
    long long used = -1;
    std::vector<std::string> keys;
  };
  bool Place(Page& page, int w, int h, int* x, int* y);
  void Empty(size_t page);

  SDL_Renderer* renderer_;
  int side_, maxPages_;
  std::vector<Page> pages_;
  std::unordered_map<std::string, AtlasSpot> spots_;
  std::vector<uint32_t> scratch_;
  long long frame_ = 0, texturesMade_ = 0, emptied_ = 0;
};

}  // namespace eng::sdl
