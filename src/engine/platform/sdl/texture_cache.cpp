// Lazy texture loading.
#include "engine/platform/sdl/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "engine/images.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace eng::sdl {

namespace {

// A picture held in memory (a download), as a surface over its pixels; null when `path`
// names none. The surface borrows the pixels: free it before `keep` goes.
SDL_Surface* MemorySurface(const std::string& path, std::shared_ptr<const RgbaImage>& keep) {
  keep = Images::Find(path);
  if (!keep) return nullptr;
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(keep->rgba.data()), keep->width, keep->height, 32,
                                            keep->width * 4, SDL_PIXELFORMAT_RGBA32);
}

// From memory or from the asset folders; null when missing or undecodable (logged).
SDL_Surface* ReadSurface(const std::string& path, std::shared_ptr<const RgbaImage>& keep) {
  if (path.starts_with("memory:")) {
    SDL_Surface* s = MemorySurface(path, keep);
    if (!s) Log::Error("texture '" + path + "' is no longer held in memory");
    return s;
  }
  auto file = Resources::Locate(path, {".png", ".webp", ""});
  if (!file) {
    Log::Error("texture '" + path + "' not found in the asset folders");
    return nullptr;
  }
  SDL_Surface* s = IMG_Load(file->string().c_str());
  if (!s) Log::Error("cannot decode " + file->string() + ": " + IMG_GetError());
  return s;
}

// ReadSurface as an RGBA32 copy of its own, with the colour of clear texels bled in.
SDL_Surface* LoadSurface(const std::string& path, std::shared_ptr<const RgbaImage>& keep) {
  SDL_Surface* read = ReadSurface(path, keep);
  if (!read) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(read);
  if (!s) {
    Log::Error("texture '" + path + "': " + SDL_GetError());
    return nullptr;
  }
  // Two rings: bilinear filtering reads one texel beyond an edge, two when a sprite is shrunk.
  BleedClearTexels(static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch, 2);
  return s;
}

}  // namespace

void BleedClearTexels(uint8_t* rgba, int width, int height, int pitch, int passes) {
  std::vector<uint8_t> filled(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) filled[static_cast<size_t>(y) * width + x] = rgba[y * pitch + x * 4 + 3] != 0;
  std::vector<std::pair<int, std::array<uint8_t, 3>>> ring;
  for (int pass = 0; pass < passes; ++pass) {
    ring.clear();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (filled[static_cast<size_t>(y) * width + x]) continue;
        unsigned sum[3] = {0, 0, 0}, weight = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height || !filled[static_cast<size_t>(ny) * width + nx])
              continue;
            const uint8_t* n = rgba + ny * pitch + nx * 4;
            // Texels filled in an earlier pass count as faintly visible.
            const unsigned w = std::max<unsigned>(n[3], 1);
            for (int c = 0; c < 3; ++c) sum[c] += n[c] * w;
            weight += w;
          }
        if (weight == 0) continue;
        ring.push_back({y * width + x,
                        {static_cast<uint8_t>(sum[0] / weight), static_cast<uint8_t>(sum[1] / weight),
                         static_cast<uint8_t>(sum[2] / weight)}});
      }
    if (ring.empty()) break;
    for (const auto& [i, c] : ring) {
      uint8_t* p = rgba + (i / width) * pitch + (i % width) * 4;
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
      filled[i] = 1;
    }
  }
}

TextureCache::~TextureCache() {
  for (auto& [path, e] : entries_)
    if (e.texture && !e.inAtlas) SDL_DestroyTexture(e.texture);
  if (atlas_) SDL_DestroyTexture(atlas_);
}

void TextureCache::BuildAtlas() {
  atlasBuilt_ = true;
  // Every sprite of the asset folders (an earlier folder's picture wins), tallest first.
  std::map<std::string, SDL_Surface*> pictures;
  std::error_code ec;
  for (const auto& root : Resources::searchRoots())
    for (const auto& f : std::filesystem::directory_iterator(root / "Sprites", ec)) {
      if (f.path().extension() != ".png") continue;
      const std::string path = "Sprites/" + f.path().stem().string();
      if (pictures.count(path)) continue;
      std::shared_ptr<const RgbaImage> keep;
      if (SDL_Surface* s = LoadSurface(path, keep)) pictures[path] = s;
    }
  if (pictures.empty()) return;
  std::vector<std::pair<std::string, SDL_Surface*>> order(pictures.begin(), pictures.end());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second->h > b.second->h; });
  // Shelves, 2 texels apart: each picture's edge texels are repeated into the gap, so filtering
  // at its edge reads what a picture of its own would read.
  constexpr int kWidth = 2048, kPad = 2;
  struct Place { int x, y; };
  std::vector<Place> at;
  int x = kPad, y = kPad, shelf = 0;
  for (const auto& [path, s] : order) {
    if (s->w + 2 * kPad > kWidth) { at.push_back({-1, -1}); continue; }
    if (x + s->w + kPad > kWidth) { x = kPad; y += shelf + 2 * kPad; shelf = 0; }
    at.push_back({x, y});
    x += s->w + 2 * kPad;
    shelf = std::max(shelf, s->h);
  }
  const int height = y + shelf + kPad;
  SDL_Surface* sheet = height <= 8192 ? SDL_CreateRGBSurfaceWithFormat(0, kWidth, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (sheet) {
    SDL_FillRect(sheet, nullptr, 0);
    auto* dst = static_cast<uint8_t*>(sheet->pixels);
    for (size_t i = 0; i < order.size(); ++i) {
      if (at[i].x < 0) continue;
      const SDL_Surface* s = order[i].second;
      for (int ty = -kPad; ty < s->h + kPad; ++ty)
        for (int tx = -kPad; tx < s->w + kPad; ++tx) {
          const int sx = std::clamp(tx, 0, s->w - 1), sy = std::clamp(ty, 0, s->h - 1);
          std::memcpy(dst + (at[i].y + ty) * sheet->pitch + (at[i].x + tx) * 4,
                      static_cast<const uint8_t*>(s->pixels) + sy * s->pitch + sx * 4, 4);
        }
    }
    atlas_ = SDL_CreateTextureFromSurface(renderer_, sheet);
    // Where the atlas is opaque, so a renderer may know what a sprite hides.
    opaqueRows_ = height;
    opaque_.assign(static_cast<size_t>(height) * (kWidth / 64), 0);
    visible_.assign(opaque_.size(), 0);
    for (int ty = 0; ty < height; ++ty)
      for (int tx = 0; tx < kWidth; ++tx) {
        const uint8_t alpha = dst[ty * sheet->pitch + tx * 4 + 3];
        const size_t word = static_cast<size_t>(ty) * (kWidth / 64) + tx / 64;
        if (alpha == 255) opaque_[word] |= uint64_t{1} << (tx % 64);
        if (alpha > 0) visible_[word] |= uint64_t{1} << (tx % 64);
      }
    SDL_FreeSurface(sheet);
  }
  if (atlas_) {
    SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
    for (size_t i = 0; i < order.size(); ++i) {
      if (at[i].x < 0) continue;
      const SDL_Surface* s = order[i].second;
      Entry e;
      e.texture = atlas_;
      e.inAtlas = true;
      e.atlasX = at[i].x;
      e.atlasY = at[i].y;
      e.width = s->w;
      e.height = s->h;
      e.u0 = static_cast<float>(at[i].x) / kWidth;
      e.v0 = static_cast<float>(at[i].y) / height;
      e.u1 = static_cast<float>(at[i].x + s->w) / kWidth;
      e.v1 = static_cast<float>(at[i].y + s->h) / height;
      entries_[order[i].first] = e;
    }
  } else {
    Log::Error(std::string("no sprite atlas, sprites are drawn one by one: ") + SDL_GetError());
  }
  for (auto& [path, s] : order) SDL_FreeSurface(s);
}

bool TextureCache::AllSet(const std::vector<uint64_t>& bits, const Entry& e, int x0, int y0, int x1, int y1,
                          bool any) const {
  x0 = std::clamp(x0, 0, e.width - 1), x1 = std::clamp(x1, 0, e.width - 1);
  y0 = std::clamp(y0, 0, e.height - 1), y1 = std::clamp(y1, 0, e.height - 1);
  constexpr int kWords = 2048 / 64;
  const int ax0 = e.atlasX + std::min(x0, x1), ax1 = e.atlasX + std::max(x0, x1);
  for (int y = e.atlasY + std::min(y0, y1); y <= e.atlasY + std::max(y0, y1); ++y) {
    const uint64_t* row = bits.data() + static_cast<size_t>(y) * kWords;
    for (int w = ax0 / 64; w <= ax1 / 64; ++w) {
      const int lo = std::max(ax0, w * 64) - w * 64, hi = std::min(ax1, w * 64 + 63) - w * 64;
      const uint64_t want = (hi == 63 ? ~uint64_t{0} : ((uint64_t{1} << (hi + 1)) - 1)) & ~((uint64_t{1} << lo) - 1);
      if (any ? (row[w] & want) != 0 : (row[w] & want) != want) return any;
    }
  }
  return !any;
}

bool TextureCache::Opaque(const Entry& e, int x0, int y0, int x1, int y1) const {
  return e.inAtlas && !opaque_.empty() && e.width > 0 && e.height > 0 && AllSet(opaque_, e, x0, y0, x1, y1, false);
}

bool TextureCache::Visible(const Entry& e, int x0, int y0, int x1, int y1) const {
  return !e.inAtlas || visible_.empty() || e.width <= 0 || e.height <= 0 || AllSet(visible_, e, x0, y0, x1, y1, true);
}

const TextureCache::Entry& TextureCache::Get(const std::string& path) {
  if (auto it = entries_.find(path); it != entries_.end()) return it->second;
  if (atlasWanted_ && !atlasBuilt_ && path.starts_with("Sprites/")) {
    BuildAtlas();
    if (auto it = entries_.find(path); it != entries_.end()) return it->second;
  }
  Entry e;
  std::shared_ptr<const RgbaImage> keep;
  if (SDL_Surface* s = LoadSurface(path, keep)) {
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
  }
  return entries_.emplace(path, e).first->second;
}

size_t TextureCache::EvictExcept(const std::unordered_set<std::string>& keep) {
  static const std::string kTurned = "#quarter";
  size_t freed = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    std::string path = it->first;
    if (path.size() > kTurned.size() && path.ends_with(kTurned)) path.resize(path.size() - kTurned.size());
    if (keep.contains(path) || it->second.inAtlas) {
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
  std::shared_ptr<const RgbaImage> keep;
  SDL_Surface* loaded = LoadSurface(path, keep);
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
