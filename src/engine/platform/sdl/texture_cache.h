// Pictures by asset path, loaded on first use through eng::Resources and SDL_image.
// Textures keep straight (not premultiplied) alpha and draw with SDL_BLENDMODE_BLEND; clear
// texels take their visible neighbours' colour on loading, so filtering at a sprite's edge
// never mixes in the black of empty pixels (dark outlines where pieces overlap).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng::sdl {

class TextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // null: missing or undecodable (remembered, logged once)
    int width = 0, height = 0;
    // Where the picture sits in its texture (the sprite atlas), as u0, v0, u1, v1.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool inAtlas = false;  // shares the atlas texture: never freed on its own
    int atlasX = 0, atlasY = 0;  // its top-left texel in the atlas
    // Every texel fully opaque (-1: not known yet): then drawn at full vertex alpha it covers
    // what is under it, with blending or without.
    mutable int8_t opaque = -1;
    // Left by the last scene: freed after the new scene's first frames unless they draw it.
    mutable bool leaving = false;
  };

  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  const Entry& Get(const std::string& path);
  // The same picture turned a quarter turn clockwise (width and height swap): texel (u, v)
  // of the original sits at (1 - v, u). For renderers that map turned quads badly.
  const Entry& GetQuarterTurned(const std::string& path);
  // Frees the pictures (and their turned copies) whose path is not in `keep`. With `settle`
  // they stay for the next kSettleFrames frames and go then unless one of those drew them: a
  // scene sets some pictures only in its first frames (the play scene's theme, in its second),
  // which would otherwise be decoded and uploaded again at every load. Returns how many went now.
  size_t EvictExcept(const std::unordered_set<std::string>& keep, bool settle = false);
  static constexpr int kSettleFrames = 4;
  // Call after each frame drawn: frees what a scene left and its first frames did not draw;
  // returns how many went.
  size_t EndFrame();
  size_t size() const { return entries_.size(); }
  // The art tools' sheet is read off the main thread; until it is in, sprites come as pictures
  // of their own (the same texels, so the same pixels). Call at the start of each frame's
  // drawing: it puts the sheet in once read, or with `wait` waits for it (offscreen runs wait
  // from their second frame, so every run draws alike). A window reads it once a scene comes
  // after the first frame's (EvictExcept), whose first frame then waits for it, once
  // kLooseSpritesBeforeSheet sprites have come one by one, or from the frame after ReadSheetSoon
  // (the window calls it at the player's first press, which may be the one that leaves the title).
  void Poll(bool wait);
  void ReadSheetSoon() { sheetSoon_ = true; }
  // Sprites ("Sprites/...") go into one atlas texture on first use, so the meshes of a frame
  // share a texture and the renderer draws runs of them in one call. Off for renderers that
  // map textures by whole pictures (the software renderer's turned copies).
  void EnableAtlas(bool on) { atlasWanted_ = on; }
  // Whether every texel of the picture's columns x0..x1 and rows y0..y1 (inclusive, its own
  // texels, top row 0, clamped to its edges as the atlas gap repeats them) is fully opaque, or
  // whether any is not fully clear. Known for atlas sprites only: false and true for the rest.
  bool Opaque(const Entry& e, int x0, int y0, int x1, int y1) const;
  bool Visible(const Entry& e, int x0, int y0, int x1, int y1) const;
  // Whether every texel of the picture is fully opaque (atlas sprites by their bits, others as
  // decoded).
  bool WhollyOpaque(const Entry& e) const;

 private:
  void BuildAtlas();
  struct SheetLoad;
  std::unique_ptr<SheetLoad> pending_;
  void InstallSheet();
  // The art tools' sheet when it holds exactly the sprites found; false to pack them here.
  bool LoadSheet(const std::filesystem::path& file, const std::vector<std::string>& sprites);
  // Uploads a packed sheet and keeps its opacity bits; false when the texture cannot be made.
  bool UploadAtlas(const uint8_t* rgba, int width, int height, std::vector<uint64_t> opaque,
                   std::vector<uint64_t> visible);
  void AddToAtlas(const std::string& path, int x, int y, int w, int h, int sheetW, int sheetH);
  bool atlasWanted_ = false, atlasBuilt_ = false;
  static constexpr int kLooseSpritesBeforeSheet = 8;
  bool sheetDue_ = false, sheetSoon_ = false;
  int looseSprites_ = 0;
  int settleFrames_ = 0;  // frames left before the leaving pictures go
  SDL_Texture* atlas_ = nullptr;
  // One bit a texel of the atlas, set where alpha is 255 (opaque_) or above 0 (visible_); a row
  // is 2048 / 64 words.
  bool AllSet(const std::vector<uint64_t>& bits, const Entry& e, int x0, int y0, int x1, int y1, bool any) const;
  std::vector<uint64_t> opaque_, visible_;
  int opaqueRows_ = 0;
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Entry> entries_;
  // The last pictures found (a map's entries stay where they are until erased).
  struct Recent {
    std::string path;
    const Entry* entry = nullptr;
  };
  std::array<Recent, 4> recent_;
  size_t nextRecent_ = 0;
};

}  // namespace eng::sdl
