// Shelf packing into pages; a full set of pages makes room by emptying the one drawn from least lately.
#include "engine/platform/sdl/glyph_atlas.h"

#include <algorithm>

namespace eng::sdl {

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, int side, int maxPages)
    : renderer_(renderer), side_(side), maxPages_(std::max(1, maxPages)) {}

GlyphAtlas::~GlyphAtlas() {
  for (Page& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

size_t GlyphAtlas::pages() const {
  return static_cast<size_t>(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture; }));
}

void GlyphAtlas::ReleaseIdle() {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].texture && pages_[i].used < frame_) {
      Empty(i);
      SDL_DestroyTexture(pages_[i].texture);
      pages_[i].texture = nullptr;
    }
}

const AtlasSpot* GlyphAtlas::Find(const std::string& key) {
  auto it = spots_.find(key);
  return it == spots_.end() ? nullptr : &it->second;
}

bool GlyphAtlas::Place(Page& page, int w, int h, int* x, int* y) {
  Shelf* best = nullptr;
  for (Shelf& s : page.shelves)
    if (s.height >= h && s.height <= h + h / 4 + 2 && side_ - s.x >= w && (!best || s.height < best->height)) best = &s;
  if (!best) {
    const int height = (h + 3) & ~3;  // a few heights share shelves
    if (page.top + height > side_) return false;
    page.shelves.push_back({page.top, height, 0});
    page.top += height;
    best = &page.shelves.back();
  }
  *x = best->x;
  *y = best->y;
  best->x += w;
  return true;
}

void GlyphAtlas::Empty(size_t index) {
  if (onEmptied) onEmptied(static_cast<int>(index));
  Page& page = pages_[index];
  for (const std::string& key : page.keys) spots_.erase(key);
  page.keys.clear();
  page.shelves.clear();
  page.top = 0;
  // The texels left behind are never read: every spot is written whole before it is drawn.
}

const AtlasSpot* GlyphAtlas::Add(const std::string& key, int w, int h, const uint8_t* coverage, int pitch) {
  const int bw = w + 2, bh = h + 2;  // a clear texel all round, so filtering at the edge reads nothing else
  if (bw > side_ || bh > side_ || w <= 0 || h <= 0) return nullptr;
  int x = 0, y = 0;
  size_t at = pages_.size();
  for (size_t i = 0; i < pages_.size() && at == pages_.size(); ++i)
    if (pages_[i].texture && Place(pages_[i], bw, bh, &x, &y)) at = i;
  if (at == pages_.size()) {
    size_t free = 0;
    while (free < pages_.size() && pages_[free].texture) ++free;
    if (free < pages_.size() || static_cast<int>(pages_.size()) < maxPages_) {
      SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side_, side_);
      if (!texture) return nullptr;
      ++texturesMade_;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      if (free == pages_.size()) pages_.emplace_back();
      pages_[free].texture = texture;
      at = free;
    } else {
      // The page drawn from least lately, if no line of this frame uses it.
      size_t oldest = 0;
      for (size_t i = 1; i < pages_.size(); ++i)
        if (pages_[i].used < pages_[oldest].used) oldest = i;
      if (pages_[oldest].used >= frame_) return nullptr;
      Empty(oldest);
      ++emptied_;
      at = oldest;
    }
    if (!Place(pages_[at], bw, bh, &x, &y)) return nullptr;
  }
  scratch_.assign(static_cast<size_t>(bw) * bh, 0x00FFFFFFu);  // clear white: filtering never darkens an edge
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      scratch_[static_cast<size_t>(r + 1) * bw + c + 1] = 0x00FFFFFFu | (uint32_t{coverage[r * pitch + c]} << 24);
  Page& page = pages_[at];
  const SDL_Rect rect{x, y, bw, bh};
  if (SDL_UpdateTexture(page.texture, &rect, scratch_.data(), bw * 4) != 0) return nullptr;
  page.keys.push_back(key);
  page.used = frame_;
  AtlasSpot& spot = spots_[key];
  spot = {page.texture, static_cast<int>(at), x, y, bw, bh, side_};
  return &spot;
}

}  // namespace eng::sdl
