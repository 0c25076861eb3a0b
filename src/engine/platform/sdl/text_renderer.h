// Text through SDL_ttf: fonts per file and pixel size, cached line layouts, and line
// textures rendered in white (callers tint them), keyed without colour.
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

struct LineTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  int ascent = 0;  // baseline from the texture top
  // When set, `texture` is a font's cell sheet (shared, `sheetWidth` wide) and the line is these
  // cells side by side, each `width` texels from `x` in the sheet: digits and the like, which a
  // clock or a counter changes every tick, come without a render or a texture of their own.
  struct Cell {
    int x = 0, width = 0;  // in the sheet
    int at = 0;            // texels from the line's left
  };
  std::vector<Cell> cells;
  int sheetWidth = 0;
};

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
  // Lines rendered by FreeType and textures created, since the start (for tests).
  long long renders() const { return renders_; }
  long long texturesMade() const { return texturesMade_; }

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
  // A font's digits and signs rendered once each, side by side; usable only where a line of
  // them renders exactly as its cells put together (checked on every pair when it is made).
  struct CellSheet {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0, ascent = 0;
    std::map<char32_t, LineTexture::Cell> cells;
    std::map<char32_t, int> advance;  // the pen's step after each cell
  };
  const CellSheet* SheetFor(const std::string& key, const Piece& piece);
  std::unordered_map<std::string, CellSheet> sheets_;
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
