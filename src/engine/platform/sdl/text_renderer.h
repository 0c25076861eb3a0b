// Text: fonts per file and pixel size (SDL_ttf), cached line layouts, and lines in white (callers
// tint them), keyed without colour: quads from the glyph atlas, or a line rendered whole where
// the atlas cannot give its pixels.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/font_finder.h"
#include "engine/platform/sdl/glyph_atlas.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace eng::sdl {

struct TextLine {
  std::u32string text;
  int width = 0;  // pixels
};

struct TextLayout {
  std::vector<TextLine> lines;
  Face face = Face::Latin;
  int lineSkip = 0;  // pixels from one line's top to the next, spacing applied
  int fontHeight = 0;
  int ascent = 0;  // of the text's main font
  int width = 0, height = 0;
};

// One quad of a line drawn from the glyph atlas: a glyph, or glyphs whose boxes overlap put
// together as the whole line would have them.
struct GlyphQuad {
  SDL_Texture* texture = nullptr;
  int side = 0;                    // the page's width and height
  int u = 0, v = 0, w = 0, h = 0;  // texels in the page, the clear texel round the image included
  int x = 0, y = 0;                // where (u, v) goes, texels from the line's top left
};

struct LineTexture {
  // The line's own texture, or null when the line is drawn as `quads` from the glyph atlas.
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  int ascent = 0;  // baseline from the texture top
  std::vector<GlyphQuad> quads;
  // Drawn pixels a texel: a line rasterised at the size step above the drawn size is drawn scaled down.
  float scale = 1.f;
  std::vector<int> pages;  // atlas pages the quads come from
};

// The pixel size glyphs are rasterised at for text drawn at `px`: px itself up to 96, then the
// step at or above it on a ladder 2^(1/12) apart (text drawn larger shares a few sizes).
int SizeStep(int px);

class TextRenderer {
 public:
  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The lines and size of a text at `px` (wrapPx <= 0: no wrapping); null when no font exists. With
  // breakPx and breakWrapPx set the lines break where they would at that size and width, and are
  // then measured at `px`: the reference layout's breaks at any scale.
  const TextLayout* Layout(const std::string& text, const std::string& term, int px, int wrapPx, float lineSpacing,
                           int breakPx = 0, int breakWrapPx = 0);
  // The texture of one line of a layout; null for an empty line or a failed render.
  const LineTexture* Line(const TextLayout& layout, size_t index, const std::string& term, int px);
  // Characters of the text that no font has (they would show as boxes), in text order.
  std::u32string MissingGlyphs(const std::string& text, const std::string& term, int px);
  // Whether the term names an installed font.
  bool HasFont(const std::string& term) { return finder_.Named(term).has_value(); }
  // Drops cached entries not used lately once the caches grow past their budget.
  void EndFrame();
  // After the next frame, drops the lines and layouts it did not draw (a scene has gone).
  void DropUnused();

  size_t cachedLines() const { return lines_.size(); }
  // FreeType renders (glyphs, and lines rendered whole) and textures created, since the start (for tests).
  long long renders() const { return renders_; }
  long long texturesMade() const { return texturesMade_ + (atlas_ ? atlas_->texturesMade() : 0); }
  // Lines from the glyph atlas (the default), or each rendered whole into its own texture (to compare).
  void UseAtlas(bool on);
  // A smaller atlas (for tests of a full one); drops the lines drawn so far.
  void LimitAtlas(int side, int pages);
  // What the caches hold: texture bytes (atlas pages and whole lines) and glyph images kept for composing.
  size_t textureBytes() const { return lineBytes_ + (atlas_ ? atlas_->bytes() : 0); }
  size_t glyphImageBytes() const { return glyphBytes_; }
  size_t atlasPages() const { return atlas_ ? atlas_->pages() : 0; }
  size_t glyphSizes() const { return faceIds_.size(); }  // fonts and sizes glyphs were rasterised at
  long long atlasPagesEmptied() const { return atlas_ ? atlas_->emptied() : 0; }

 private:
  bool dropPending_ = false;
  struct Piece {
    std::u32string text;
    TTF_Font* font = nullptr;
    bool rtl = false;
    Script script = Script::Latin;
  };
  struct Fonts {
    TTF_Font* primary = nullptr;
    TTF_Font* latin = nullptr;
    Weight weight = Weight::Regular;
  };
  std::optional<Fonts> FontsFor(const std::string& term, Face face, std::u32string_view sample, int px);
  TTF_Font* Open(const FontFile& file, int px);
  TTF_Font* FontForChar(char32_t c, const Fonts& fonts, int px);
  std::vector<Piece> Pieces(std::u32string_view line, const Fonts& fonts, int px);
  int Width(const std::vector<Piece>& pieces);
  SDL_Surface* RenderPieces(const std::vector<Piece>& pieces, int* ascent);
  // Glyphs through our own FreeType faces and HarfBuzz, set up as SDL_ttf sets up its own, so a line
  // put together from the atlas has the pixels SDL_ttf renders for it.
  struct GlyphFace {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    int id = 0;
    int ascent = 0, height = 0;  // SDL_ttf's, in pixels
    bool warm = false;           // its digits are rasterised
  };
  struct GlyphImage {
    bool ok = false;
    int szLeft = 0, szTop = 0, szWidth = 0, szRows = 0;  // the box as loaded (it sizes the line)
    int left = 0, top = 0, width = 0, rows = 0;          // the rendered bitmap
    std::vector<uint8_t> coverage;
  };
  struct Placed {
    const GlyphImage* image = nullptr;
    unsigned index = 0;
    int x = 0, y = 0;  // the bitmap's top left in its piece's surface
  };
  GlyphFace* FaceFor(TTF_Font* font);
  const GlyphImage* Glyph(GlyphFace& face, unsigned index);
  // The glyphs of a piece where SDL_ttf's line surface has them; false where it cannot say.
  bool ShapePiece(const Piece& piece, std::vector<Placed>* out, int* width, int* height);
  // The line from the atlas; false when it must be rendered whole.
  bool AtlasLine(const std::vector<Piece>& pieces, LineTexture* line);
  void WarmDigits(GlyphFace& face);

  FT_Library library_ = nullptr;
  std::map<std::pair<FontFile, int>, GlyphFace> glyphFaces_;
  std::map<std::pair<FontFile, int>, int> faceIds_;
  std::unordered_map<TTF_Font*, std::pair<FontFile, int>> fontOf_;
  std::unordered_map<uint64_t, GlyphImage> glyphs_;
  size_t glyphBytes_ = 0;
  std::unique_ptr<GlyphAtlas> atlas_;
  bool useAtlas_ = true;
  long long renders_ = 0, texturesMade_ = 0;

  SDL_Renderer* renderer_;
  FontFinder finder_;
  std::map<std::pair<FontFile, int>, TTF_Font*> fonts_;
  struct LayoutEntry {
    std::unique_ptr<TextLayout> layout;
    long long used = 0;
  };
  struct LineEntry {
    LineTexture line;
    long long used = 0;
  };
  std::unordered_map<std::string, LayoutEntry> layouts_;
  std::unordered_map<std::string, LineEntry> lines_;
  size_t lineBytes_ = 0;
  long long frame_ = 0;
  std::set<std::string> failed_;
};

}  // namespace eng::sdl
