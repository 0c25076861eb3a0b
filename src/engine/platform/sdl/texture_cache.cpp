// Lazy texture loading.
#include "engine/platform/sdl/texture_cache.h"
#include "engine/platform/sdl/font_finder.h"
#include "engine/platform/sdl/picture_warmer.h"

#include <SDL_image.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/sprite_sheet.h"
#include "engine/images.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace eng::sdl {

namespace {

// A picture held in memory (a download), as a surface over its pixels; null when `path`
// names none. The surface borrows the pixels: free it before `keep` goes.
SDL_Surface* MemorySurface(const std::string& path, std::shared_ptr<const RgbaImage>& keep) {
  // The shared pointer goes to the caller because the surface does not keep the pixels alive.
  keep = Images::Find(path);
  if (!keep) return nullptr;
  // Rows are packed without padding, so a picture 100 texels wide has a pitch of 400 bytes. The
  // const_cast only satisfies SDL's signature; LoadSurface reads this surface and changes its own
  // copy.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(keep->rgba.data()), keep->width, keep->height, 32,
                                            keep->width * 4, SDL_PIXELFORMAT_RGBA32);
}

// From memory or from the asset folders; null when missing or undecodable (logged unless `quiet`).
SDL_Surface* ReadSurface(const std::string& path, std::shared_ptr<const RgbaImage>& keep, bool quiet = false) {
  if (path.starts_with("memory:")) {
    SDL_Surface* s = MemorySurface(path, keep);
    if (!s) Log::Error("texture '" + path + "' is no longer held in memory");
    return s;
  }
  auto file = Resources::Locate(path, {".png", ".webp", ""});
  if (!file) {
    if (!quiet) Log::Error("texture '" + path + "' not found in the asset folders");
    return nullptr;
  }
  SDL_Surface* s = IMG_Load(file->string().c_str());
  if (!s && !quiet) Log::Error("cannot decode " + file->string() + ": " + IMG_GetError());
  return s;
}

// ReadSurface as an RGBA32 copy of its own, with the colour of clear texels bled in.
SDL_Surface* LoadSurface(const std::string& path, std::shared_ptr<const RgbaImage>& keep, bool quiet = false) {
  SDL_Surface* read = ReadSurface(path, keep, quiet);
  if (!read) return nullptr;
  // A decoded file already in RGBA32 is bled where it is (a theme picture is 12 MB); a picture
  // held in memory is borrowed, so it is copied first.
  if (!keep && read->format->format == SDL_PIXELFORMAT_RGBA32) {
    sheet::BleedClearTexels(static_cast<uint8_t*>(read->pixels), read->w, read->h, read->pitch, sheet::kBleedRings);
    return read;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(read);
  if (!s) {
    if (!quiet) Log::Error("texture '" + path + "': " + SDL_GetError());
    return nullptr;
  }
  sheet::BleedClearTexels(static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch, sheet::kBleedRings);
  return s;
}

// Whether every texel of an RGBA32 surface has alpha 255.
bool AllOpaque(const SDL_Surface* s) {
  uint8_t all = 255;
  for (int y = 0; y < s->h && all == 255; ++y) {
    const uint8_t* a = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + 3;
    for (int x = 0; x < s->w; ++x) all &= a[x * 4];
  }
  return all == 255;
}

// One bit a texel, set where alpha is 255 (opaque) or above 0 (visible); rows of kWidth / 64 words.
void CoverageBits(const uint8_t* rgba, int height, std::vector<uint64_t>& opaque, std::vector<uint64_t>& visible) {
  constexpr int kWords = sheet::kWidth / 64;
  opaque.assign(static_cast<size_t>(height) * kWords, 0);
  visible.assign(opaque.size(), 0);
  for (size_t w = 0; w < opaque.size(); ++w) {
    const uint8_t* a = rgba + w * 64 * 4 + 3;
    uint64_t o = 0, v = 0;
    for (int b = 0; b < 64; ++b) {
      o |= uint64_t{a[b * 4] == 255} << b;
      v |= uint64_t{a[b * 4] != 0} << b;
    }
    opaque[w] = o;
    visible[w] = v;
  }
}

// Pictures decoded ahead by WarmPictures' worker, and what the caches decoded for the next list.
struct Warmer {
  std::mutex mutex;
  std::condition_variable decoded;
  std::vector<std::string> queue;  // not begun, in order
  std::string working;             // being decoded
  std::map<std::string, SDL_Surface*> ready;
  bool stop = false;
  std::thread worker;
  std::vector<std::string> recorded;
  bool recording = true;

  ~Warmer() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    if (worker.joinable()) worker.join();
  }
};
Warmer& Warming() {
  static Warmer w;
  return w;
}

// A warmed picture: waits while the worker decodes it; null when it was not warmed (or could not
// be: the caller then decodes it and says why). One not begun yet is the caller's to decode.
SDL_Surface* TakeWarm(const std::string& path) {
  Warmer& w = Warming();
  std::unique_lock lock(w.mutex);
  if (auto q = std::find(w.queue.begin(), w.queue.end(), path); q != w.queue.end()) {
    w.queue.erase(q);
    return nullptr;
  }
  w.decoded.wait(lock, [&] { return w.working != path; });
  auto it = w.ready.find(path);
  if (it == w.ready.end()) return nullptr;
  SDL_Surface* s = it->second;
  w.ready.erase(it);
  return s;
}

void RecordDecoded(const std::string& path) {
  Warmer& w = Warming();
  std::lock_guard lock(w.mutex);
  if (w.recording && w.recorded.size() < 64) w.recorded.push_back(path);
}

}  // namespace

void WarmPictures(std::vector<std::string> paths) {
  DropWarmPictures();
  Warmer& w = Warming();
  std::vector<std::string> wanted;
  for (auto& p : paths)
    if (!p.empty() && p.size() < 256 && !p.starts_with("memory:") && p.find("..") == std::string::npos &&
        p.front() != '/' && std::find(wanted.begin(), wanted.end(), p) == wanted.end() && wanted.size() < 32)
      wanted.push_back(std::move(p));
  {
    std::lock_guard lock(w.mutex);
    w.recorded.clear();
    w.recording = true;
    w.queue = std::move(wanted);
    w.stop = false;
  }
  if (w.queue.empty()) return;
  w.worker = std::thread([&w] {
    // The title's text needs fontconfig's configuration soon after the window opens.
    LoadFontConfiguration();
    for (;;) {
      std::string path;
      {
        std::lock_guard lock(w.mutex);
        if (w.stop || w.queue.empty()) break;
        path = w.queue.front();
        w.queue.erase(w.queue.begin());
        w.working = path;
      }
      std::shared_ptr<const RgbaImage> keep;
      SDL_Surface* s = LoadSurface(path, keep, true);
      {
        std::lock_guard lock(w.mutex);
        w.working.clear();
        if (s) w.ready[path] = s;
      }
      w.decoded.notify_all();
    }
    // SDL keeps error texts per thread and frees them only on threads it started.
    SDL_TLSCleanup();
  });
}

void DropWarmPictures() {
  Warmer& w = Warming();
  {
    std::lock_guard lock(w.mutex);
    w.stop = true;
    w.queue.clear();
  }
  if (w.worker.joinable()) w.worker.join();
  std::lock_guard lock(w.mutex);
  for (auto& [path, s] : w.ready) SDL_FreeSurface(s);
  w.ready.clear();
}

std::vector<std::string> TakeDecodedPictures() {
  Warmer& w = Warming();
  std::lock_guard lock(w.mutex);
  w.recording = false;
  return std::move(w.recorded);
}

// The sheet's texels and bits, made on a worker; `ready` once they are (or failed: `ok` false).
struct TextureCache::SheetLoad {
  std::filesystem::path file;
  std::vector<char> bytes;
  sheet::FileHead head;
  std::unique_ptr<uint8_t[]> rgba;
  std::vector<uint64_t> opaque, visible;
  std::atomic<bool> stop{false}, ready{false};
  bool ok = false, asked = false;
  std::thread worker;

  void Run() {
    const size_t size = static_cast<size_t>(head.width) * head.height * 4;
    // Read again here: the title keeps none of the file while it waits.
    {
      std::ifstream in(file, std::ios::binary);
      bytes.resize(head.pixelsAt + head.pixelsBytes);
      if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return Done();
    }
    const char* z = bytes.data() + head.pixelsAt;
    if (ZSTD_getFrameContentSize(z, head.pixelsBytes) != size) return Done();
    // Not zeroed first: the texels are written once, by the decompression.
    rgba.reset(new uint8_t[size]);
    ZSTD_DCtx* dctx = ZSTD_createDCtx();
    ZSTD_inBuffer in{z, head.pixelsBytes, 0};
    ZSTD_outBuffer out{rgba.get(), 0, 0};
    // In steps of a megabyte, so a quit soon after start does not wait for all of it.
    while (!stop && out.pos < size) {
      out.size = std::min(size, out.pos + (size_t{1} << 20));
      const size_t r = ZSTD_decompressStream(dctx, &out, &in);
      if (ZSTD_isError(r) || (r == 0 && out.pos < size) || (in.pos == in.size && out.pos < out.size)) break;
    }
    ZSTD_freeDCtx(dctx);
    if (!stop && out.pos == size) {
      CoverageBits(rgba.get(), head.height, opaque, visible);
      ok = true;
    }
    Done();
  }
  void Done() {
    bytes = {};
    ready = true;
  }
};

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
  if (pending_ && pending_->worker.joinable()) {
    pending_->stop = true;
    pending_->worker.join();
  }
  for (auto& [path, e] : entries_)
    if (e.texture && !e.inAtlas) SDL_DestroyTexture(e.texture);
  if (atlas_) SDL_DestroyTexture(atlas_);
}

void TextureCache::BuildAtlas() {
  atlasBuilt_ = true;
  // Every sprite of the asset folders (an earlier folder's picture wins), and where it is.
  std::map<std::string, std::filesystem::path> found;
  std::error_code ec;
  for (const auto& root : Resources::searchRoots())
    for (const auto& f : std::filesystem::directory_iterator(root / "Sprites", ec))
      if (f.path().extension() == ".png") found.emplace("Sprites/" + f.path().stem().string(), root);
  if (found.empty()) return;
  // The art tools' sheet, packed and bled at build time, when every sprite comes from its folder.
  const auto& root = found.begin()->second;
  if (std::all_of(found.begin(), found.end(), [&](const auto& f) { return f.second == root; })) {
    std::vector<std::string> names;
    for (const auto& [path, r] : found) names.push_back(path);
    if (LoadSheet(root / "Sprites" / "sprites.sheet", names)) return;
  }
  std::vector<std::pair<std::string, SDL_Surface*>> pictures;
  for (const auto& [path, r] : found) {
    std::shared_ptr<const RgbaImage> keep;
    if (SDL_Surface* s = LoadSurface(path, keep)) pictures.push_back({path, s});
  }
  std::vector<sheet::Picture> in;
  for (const auto& [path, s] : pictures) in.push_back({s->w, s->h, static_cast<const uint8_t*>(s->pixels), s->pitch});
  const sheet::Sheet packed = sheet::Pack(in);
  std::vector<uint64_t> opaque, visible;
  if (packed.height > 0) CoverageBits(packed.rgba.data(), packed.height, opaque, visible);
  if (packed.height > 0 &&
      UploadAtlas(packed.rgba.data(), packed.width, packed.height, std::move(opaque), std::move(visible))) {
    for (size_t i = 0; i < pictures.size(); ++i)
      if (packed.places[i].x >= 0)
        AddToAtlas(pictures[i].first, packed.places[i].x, packed.places[i].y, pictures[i].second->w,
                   pictures[i].second->h, packed.width, packed.height);
  } else {
    Log::Error(std::string("no sprite atlas, sprites are drawn one by one: ") + SDL_GetError());
  }
  for (auto& [path, s] : pictures) SDL_FreeSurface(s);
}

bool TextureCache::LoadSheet(const std::filesystem::path& file, const std::vector<std::string>& sprites) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;  // a folder without one (tests' own sprites): packed here
  auto load = std::make_unique<SheetLoad>();
  load->file = file;
  // In one read, at its size: this is the first sprite's frame.
  const std::streamoff size = in.tellg();
  load->bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
  if (!in.seekg(0) || !in.read(load->bytes.data(), static_cast<std::streamsize>(load->bytes.size()))) load->bytes.clear();
  const auto head = sheet::ReadFileHead(load->bytes.data(), load->bytes.size());
  if (!head || head->width != sheet::kWidth) {
    Log::Error("sprite sheet " + file.string() + " is malformed; packing the sprites instead");
    return false;
  }
  std::vector<std::string> names;
  for (const auto& s : head->sprites) names.push_back("Sprites/" + s.name);
  std::sort(names.begin(), names.end());
  if (names != sprites) {
    Log::Error("sprite sheet " + file.string() + " does not match the sprites beside it; packing them instead");
    return false;
  }
  load->head = *head;
  load->bytes = {};
  pending_ = std::move(load);
  return true;
}

void TextureCache::Poll(bool wait) {
  if (!pending_) return;
  // Not begun in the frame that asked for it: the first picture comes sooner without it. A
  // window reads it once a later scene comes (its first frame waits for it: that scene draws
  // from the sheet) or once sprites one by one pile up; the title shows one, and its 10 MB of
  // texels would otherwise double for a moment while they go up.
  if (!pending_->worker.joinable() && !pending_->ready) {
    if (!pending_->asked) {
      pending_->asked = true;
      if (!wait) return;
    }
    if (!wait && !sheetDue_ && !sheetSoon_ && looseSprites_ < kLooseSpritesBeforeSheet) return;
    SheetLoad* raw = pending_.get();
    pending_->worker = std::thread([raw] { raw->Run(); });
  }
  if (!wait && !sheetDue_ && !pending_->ready) return;
  pending_->worker.join();
  InstallSheet();
}

void TextureCache::InstallSheet() {
  std::unique_ptr<SheetLoad> load = std::move(pending_);
  const sheet::FileHead& head = load->head;
  if (!load->ok || !UploadAtlas(load->rgba.get(), head.width, head.height, std::move(load->opaque),
                                std::move(load->visible))) {
    Log::Error("sprite sheet " + load->file.string() + " could not be read; sprites are drawn one by one");
    return;
  }
  // Sprites drawn meanwhile from pictures of their own move into the sheet.
  for (const auto& s : head.sprites) {
    const std::string path = "Sprites/" + s.name;
    if (auto it = entries_.find(path); it != entries_.end() && it->second.texture && !it->second.inAtlas)
      SDL_DestroyTexture(it->second.texture);
    AddToAtlas(path, s.x, s.y, s.width, s.height, head.width, head.height);
  }
}

bool TextureCache::UploadAtlas(const uint8_t* rgba, int width, int height, std::vector<uint64_t> opaque,
                               std::vector<uint64_t> visible) {
  atlas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!atlas_) return false;
  if (SDL_UpdateTexture(atlas_, nullptr, rgba, width * 4) != 0) {
    SDL_DestroyTexture(atlas_);
    atlas_ = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
  // Where the atlas is opaque, so a renderer may know what a sprite hides.
  opaqueRows_ = height;
  opaque_ = std::move(opaque);
  visible_ = std::move(visible);
  return true;
}

void TextureCache::AddToAtlas(const std::string& path, int x, int y, int w, int h, int sheetW, int sheetH) {
  Entry e;
  e.texture = atlas_;
  e.inAtlas = true;
  e.atlasX = x;
  e.atlasY = y;
  e.width = w;
  e.height = h;
  e.u0 = static_cast<float>(x) / sheetW;
  e.v0 = static_cast<float>(y) / sheetH;
  e.u1 = static_cast<float>(x + w) / sheetW;
  e.v1 = static_cast<float>(y + h) / sheetH;
  entries_[path] = e;
}

bool TextureCache::AllSet(const std::vector<uint64_t>& bits, const Entry& e, int x0, int y0, int x1, int y1,
                          bool any) const {
  x0 = std::clamp(x0, 0, e.width - 1), x1 = std::clamp(x1, 0, e.width - 1);
  y0 = std::clamp(y0, 0, e.height - 1), y1 = std::clamp(y1, 0, e.height - 1);
  constexpr int kWords = sheet::kWidth / 64;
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

bool TextureCache::WhollyOpaque(const Entry& e) const {
  if (e.opaque < 0) e.opaque = e.inAtlas && Opaque(e, 0, 0, e.width - 1, e.height - 1);
  return e.opaque > 0;
}

bool TextureCache::Visible(const Entry& e, int x0, int y0, int x1, int y1) const {
  return !e.inAtlas || visible_.empty() || e.width <= 0 || e.height <= 0 || AllSet(visible_, e, x0, y0, x1, y1, true);
}

const TextureCache::Entry& TextureCache::Get(const std::string& path) {
  // A frame asks for a few pictures over and over (every cell's background, pivot, roads):
  // comparing the name with the last few found costs less than hashing it.
  for (const Recent& r : recent_)
    if (r.entry && r.path == path) {
      r.entry->leaving = false;
      return *r.entry;
    }
  if (auto it = entries_.find(path); it != entries_.end()) {
    it->second.leaving = false;
    Recent& r = recent_[nextRecent_++ % recent_.size()];
    r.path = path;
    r.entry = &it->second;
    return it->second;
  }
  if (atlasWanted_ && !atlasBuilt_ && path.starts_with("Sprites/")) {
    BuildAtlas();
    if (auto it = entries_.find(path); it != entries_.end()) return it->second;
  }
  Entry e;
  std::shared_ptr<const RgbaImage> keep;
  if (pending_ && path.starts_with("Sprites/")) ++looseSprites_;
  SDL_Surface* s = path.starts_with("memory:") ? nullptr : TakeWarm(path);
  if (!s) s = LoadSurface(path, keep);
  if (s && !path.starts_with("memory:")) RecordDecoded(path);
  if (s) {
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.width = s->w;
    e.height = s->h;
    e.opaque = AllOpaque(s);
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

size_t TextureCache::EvictExcept(const std::unordered_set<std::string>& keep, bool settle) {
  // A scene after the first frame's: the sheet is due.
  if (pending_ && pending_->asked) sheetDue_ = true;
  static const std::string kTurned = "#quarter";
  size_t freed = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    std::string path = it->first;
    if (path.size() > kTurned.size() && path.ends_with(kTurned)) path.resize(path.size() - kTurned.size());
    if (keep.contains(path) || it->second.inAtlas) {
      it->second.leaving = false;
      ++it;
      continue;
    }
    if (settle) {
      it->second.leaving = true;
      settleFrames_ = kSettleFrames;
      ++it;
      continue;
    }
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = entries_.erase(it);
    for (Recent& r : recent_) r.entry = nullptr;
    ++freed;
  }
  return freed;
}

size_t TextureCache::EndFrame() {
  if (settleFrames_ == 0 || --settleFrames_ > 0) return 0;
  size_t freed = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.leaving) {
      ++it;
      continue;
    }
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = entries_.erase(it);
    ++freed;
  }
  if (freed)
    for (Recent& r : recent_) r.entry = nullptr;
  return freed;
}

const TextureCache::Entry& TextureCache::GetQuarterTurned(const std::string& path) {
  const std::string key = path + "#quarter";
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.leaving = false;
    return it->second;
  }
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
