// SDL_ttf text: font choice per character run, direction runs, wrapping and caching.
#include "engine/platform/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/log.h"
#include "engine/platform/sdl/text_layout.h"

namespace eng::sdl {

namespace {
constexpr size_t kMaxLayouts = 4096;
// What one scene shows, plus a little: the map's stage numbers and a popup over them are some
// 150 lines; the clock adds one a tick, which the oldest-first eviction takes back.
constexpr size_t kMaxLines = 256;
constexpr size_t kMaxLineBytes = 16u << 20;
constexpr size_t kMaxFonts = 48;
// A page (256 KB) holds some 45 glyphs of 40 px: the title's text; the map takes a few. Pages come
// as a scene needs them, at most as many as the line textures' old bound of 16 MB.
constexpr int kAtlasSide = 256;
constexpr int kAtlasPages = 64;
constexpr size_t kMaxGlyphImageBytes = 4u << 20;  // kept to put overlapping glyphs together
constexpr double kMaxLinePitch = 1.55;  // em

// Spacing is keyed in thousandths (1.2 becomes 1200), so float noise below that does not split
// entries. The text comes last, so a separator character inside it cannot shift the fields before
// it.
std::string LayoutKey(const std::string& text, const std::string& term, int px, int wrapPx, float spacing) {
  return term + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapPx) + '\x1f' +
         std::to_string(std::lround(spacing * 1000)) + '\x1f' + text;
}
}  // namespace

namespace {
// Whether the font has every character of the text outside the common and Latin ones
// (those come from the Latin font when it lacks them).
bool Covers(TTF_Font* font, std::u32string_view text) {
  for (char32_t c : text) {
    Script s = ScriptOf(c);
    if (s == Script::Common || s == Script::Latin || IsSpace(c) || c < 0x20) continue;
    if (!TTF_GlyphIsProvided32(font, c)) return false;
  }
  return true;
}
}  // namespace

int SizeStep(int px) {
  // Drawn scaled, a line is visibly softer than at its own size (hinting fits stems and heights
  // to the pixel grid of that size), so every size text settles at is rasterised as it is; only
  // sizes above these, mostly text zooming in or out, share steps 2^(1/12) apart.
  constexpr int kExactSizes = 96;
  if (px <= kExactSizes) return px;
  double step = kExactSizes;
  while (static_cast<int>(std::lround(step)) < px) step *= 1.0594630943592953;
  return static_cast<int>(std::lround(step));
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    Log::Error("FreeType cannot start; text is rendered a line at a time");
  }
  LimitAtlas(kAtlasSide, kAtlasPages);
}

void TextRenderer::LimitAtlas(int side, int pages) {
  UseAtlas(useAtlas_);  // the lines go with the pages they come from
  atlas_ = std::make_unique<GlyphAtlas>(renderer_, side, pages);
  // Lines drawn from a page that is emptied for room go with it (they come back from new glyphs).
  atlas_->onEmptied = [this](int page) {
    for (auto it = lines_.begin(); it != lines_.end();) {
      const auto& pages = it->second.line.pages;
      it = std::find(pages.begin(), pages.end(), page) != pages.end() ? lines_.erase(it) : std::next(it);
    }
  };
}

TextRenderer::~TextRenderer() {
  for (auto& [key, e] : lines_)
    if (e.line.texture) SDL_DestroyTexture(e.line.texture);
  atlas_.reset();
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  for (auto& [key, g] : glyphFaces_) {
    if (g.hb) hb_font_destroy(g.hb);
    if (g.face) FT_Done_Face(g.face);
  }
  if (library_) FT_Done_FreeType(library_);
}

TTF_Font* TextRenderer::Open(const FontFile& file, int px) {
  auto key = std::make_pair(file, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
  if (!f && failed_.insert(file.path).second) Log::Error("cannot open font " + file.path + ": " + TTF_GetError());
  fonts_[key] = f;
  if (f) fontOf_[f] = key;
  return f;
}

// Picks the fonts for a text: the Latin one first, then one for its script, with the Latin font
// standing in when the script has none. Either pointer may come back null from Open, but primary
// is set whenever a value is returned.
std::optional<TextRenderer::Fonts> TextRenderer::FontsFor(const std::string& term, Face face,
                                                          std::u32string_view sample, int px) {
  Fonts fonts;
  fonts.weight = WeightOfTerm(term);
  auto latin = finder_.ForTerm(term, Face::Latin, U"Aa");
  if (latin) fonts.latin = Open(*latin, px);
  if (face == Face::Latin) {
    fonts.primary = fonts.latin;
  } else {
    // A term naming a font of the script (a language's own font, such as the Japanese
    // one for kanji) wins over the script's default family.
    if (auto named = finder_.Named(term))
      if (TTF_Font* f = Open(*named, px); f && Covers(f, sample)) fonts.primary = f;
    if (!fonts.primary)
      if (auto file = finder_.ForTerm(term, face, sample)) fonts.primary = Open(*file, px);
  }
  if (!fonts.primary) fonts.primary = fonts.latin;
  if (!fonts.primary) {
    // The prefix keeps terms apart from the file paths that Open puts in the same set.
    if (failed_.insert("term:" + term).second) Log::Error("no font at all for '" + term + "'; text is not drawn");
    return std::nullopt;
  }
  return fonts;
}

// Tries the primary font, then the Latin one, then whatever the finder offers for this character
// at the term's weight. If none has the glyph the primary font is returned anyway, so a caller
// that must know has to check again, as MissingGlyphs does.
TTF_Font* TextRenderer::FontForChar(char32_t c, const Fonts& fonts, int px) {
  if (c < 0x20 || IsSpace(c) || TTF_GlyphIsProvided32(fonts.primary, c)) return fonts.primary;
  if (fonts.latin && TTF_GlyphIsProvided32(fonts.latin, c)) return fonts.latin;
  if (auto file = finder_.ForChar(c, fonts.weight))
    if (TTF_Font* f = Open(*file, px); f && TTF_GlyphIsProvided32(f, c)) return f;
  return fonts.primary;
}

// Direction runs in visual order, each split where the font changes; the pieces of a
// right-to-left run go right to left too.
std::vector<TextRenderer::Piece> TextRenderer::Pieces(std::u32string_view line, const Fonts& fonts, int px) {
  std::vector<Piece> out;
  for (const DirectionRun& run : VisualRuns(line)) {
    std::vector<Piece> pieces;
    TTF_Font* current = nullptr;
    for (size_t i = run.start; i < run.start + run.length; ++i) {
      char32_t c = line[i];
      // Combining marks and spaces stay with the font of the character before them, even if
      // another font would be chosen for them alone; a mark split from its base could not be
      // shaped onto it.
      TTF_Font* f = (current && (IsCombining(c) || IsSpace(c))) ? current : FontForChar(c, fonts, px);
      if (pieces.empty() || f != current) {
        pieces.push_back({{}, f, run.rtl, Script::Common});
        current = f;
      }
      pieces.back().text.push_back(c);
    }
    for (auto& p : pieces) {
      // The piece gets the script most of its characters belong to. Value 0 is not a candidate,
      // ties go to the lower value, and a piece with no votes stays Latin. The array needs a slot
      // for each Script value, so it has to grow with the enum.
      int counts[10] = {};
      for (char32_t c : p.text) ++counts[static_cast<int>(ScriptOf(c))];
      int best = 0;
      p.script = Script::Latin;
      for (int s = 1; s < 10; ++s)
        if (counts[s] > best) {
          best = counts[s];
          p.script = static_cast<Script>(s);
        }
    }
    // Only the order of the pieces flips; the characters inside each stay in logical order,
    // because SDL_ttf lays out a right-to-left piece itself.
    if (run.rtl) std::reverse(pieces.begin(), pieces.end());
    for (auto& p : pieces) out.push_back(std::move(p));
  }
  return out;
}

namespace {
// Direction and script are state of the font handle, which pieces and cached texts share, so this
// has to run before each measure or render, or the previous piece's settings would apply.
void Prepare(TTF_Font* font, bool rtl, Script script) {
  TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, ScriptTag(script));
}
}  // namespace

// Sums the pieces just as RenderPieces places them side by side, so line breaking sees the width
// that is drawn. A piece that cannot be measured adds nothing.
int TextRenderer::Width(const std::vector<Piece>& pieces) {
  int total = 0;
  for (const auto& p : pieces) {
    Prepare(p.font, p.rtl, p.script);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(p.font, EncodeUtf8(p.text).c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

SDL_Surface* TextRenderer::RenderPieces(const std::vector<Piece>& pieces, int* ascent) {
  const SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> parts;
  int maxAscent = 0, maxDescent = 0, width = 0;
  for (const auto& p : pieces) {
    Prepare(p.font, p.rtl, p.script);
    SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, EncodeUtf8(p.text).c_str(), white);
    ++renders_;
    parts.push_back(s);
    if (!s) continue;
    maxAscent = std::max(maxAscent, TTF_FontAscent(p.font));
    maxDescent = std::max(maxDescent, s->h - TTF_FontAscent(p.font));
    width += s->w;
  }
  *ascent = maxAscent;
  SDL_Surface* out = nullptr;
  if (parts.size() == 1) {
    out = parts[0];
  } else if (width > 0) {
    out = SDL_CreateRGBSurfaceWithFormat(0, width, maxAscent + maxDescent, 32, SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (size_t i = 0; out && i < parts.size(); ++i) {
      if (!parts[i]) continue;
      SDL_SetSurfaceBlendMode(parts[i], SDL_BLENDMODE_NONE);
      SDL_Rect dst{x, maxAscent - TTF_FontAscent(pieces[i].font), parts[i]->w, parts[i]->h};
      SDL_BlitSurface(parts[i], nullptr, out, &dst);
      x += parts[i]->w;
    }
    for (SDL_Surface* s : parts)
      if (s) SDL_FreeSurface(s);
  }
  return out;
}

const TextLayout* TextRenderer::Layout(const std::string& text, const std::string& term, int px, int wrapPx,
                                       float lineSpacing, int breakPx, int breakWrapPx) {
  std::string key = LayoutKey(text, term, px, wrapPx, lineSpacing);
  if (breakPx > 0) key += '\x1f' + std::to_string(breakPx) + '\x1f' + std::to_string(breakWrapPx);
  if (auto it = layouts_.find(key); it != layouts_.end()) {
    it->second.used = frame_;
    return it->second.layout.get();
  }
  std::u32string u = DecodeUtf8(text);
  Face face = FaceOf(u);
  auto fonts = FontsFor(term, face, u, px);
  if (!fonts) return nullptr;
  auto measure = [&](std::u32string_view s) { return static_cast<float>(Width(Pieces(s, *fonts, px))); };
  auto layout = std::make_unique<TextLayout>();
  layout->face = face;
  layout->fontHeight = TTF_FontHeight(fonts->primary);
  layout->ascent = TTF_FontAscent(fonts->primary);
  // Some fonts declare room for their tallest mark stacks (Noto Sans Arabic: 2.1 em); UI
  // text keeps a pitch of at most 1.55 em so a paragraph fits where its English one does.
  const int skip = std::min(TTF_FontLineSkip(fonts->primary), static_cast<int>(std::lround(px * kMaxLinePitch)));
  layout->lineSkip = static_cast<int>(std::lround(skip * lineSpacing));
  std::vector<std::u32string> lines;
  if (breakPx > 0 && breakWrapPx > 0 && wrapPx > 0) {
    auto at = FontsFor(term, face, u, breakPx);
    if (!at) return nullptr;
    auto reference = [&](std::u32string_view s) { return static_cast<float>(Width(Pieces(s, *at, breakPx))); };
    lines = BreakLines(u, static_cast<float>(breakWrapPx), reference);
  } else {
    lines = BreakLines(u, static_cast<float>(wrapPx), measure);
  }
  for (auto& line : lines) {
    int w = static_cast<int>(measure(line));
    layout->width = std::max(layout->width, w);
    layout->lines.push_back({std::move(line), w});
  }
  int n = static_cast<int>(layout->lines.size());
  layout->height = n > 0 ? (n - 1) * layout->lineSkip + layout->fontHeight : 0;
  auto& entry = layouts_[key];
  entry.layout = std::move(layout);
  entry.used = frame_;
  return entry.layout.get();
}

namespace {
// SDL_ttf's 26.6 rounding, kept bit for bit so glyphs land where its line surface has them.
constexpr int Floor26(long v) { return static_cast<int>((v & -64) / 64); }
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
}  // namespace

TextRenderer::GlyphFace* TextRenderer::FaceFor(TTF_Font* font) {
  auto of = fontOf_.find(font);
  if (!library_ || of == fontOf_.end()) return nullptr;
  auto it = glyphFaces_.find(of->second);
  if (it != glyphFaces_.end()) return it->second.face ? &it->second : nullptr;
  GlyphFace& g = glyphFaces_[of->second];
  const auto& [file, px] = of->second;
  auto id = faceIds_.try_emplace(of->second, static_cast<int>(faceIds_.size())).first->second;
  // As SDL_ttf opens its fonts: a Unicode charmap, 72 dpi, hinting at its default, HarfBuzz told
  // the same load flags so its advances are the hinted ones.
  if (FT_New_Face(library_, file.path.c_str(), file.index, &g.face) != 0) {
    g.face = nullptr;
    return nullptr;
  }
  for (int i = 0; i < g.face->num_charmaps; ++i)
    if (g.face->charmaps[i]->platform_id == 3 && g.face->charmaps[i]->encoding_id == 10) {
      FT_Set_Charmap(g.face, g.face->charmaps[i]);
      break;
    }
  if (!FT_IS_SCALABLE(g.face) || FT_Set_Char_Size(g.face, 0, px * 64, 0, 0) != 0) {
    FT_Done_Face(g.face);
    g.face = nullptr;
    return nullptr;
  }
  g.hb = hb_ft_font_create(g.face, nullptr);
  hb_ft_font_set_load_flags(g.hb, kLoadFlags);
  g.id = id;
  g.ascent = TTF_FontAscent(font);
  g.height = TTF_FontHeight(font);
  return &g;
}

const TextRenderer::GlyphImage* TextRenderer::Glyph(GlyphFace& face, unsigned index) {
  const uint64_t key = (static_cast<uint64_t>(face.id) << 32) | index;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  GlyphImage& g = glyphs_[key];
  if (FT_Load_Glyph(face.face, index, kLoadFlags | FT_LOAD_COLOR) != 0) return &g;
  FT_GlyphSlot slot = face.face->glyph;
  g.szLeft = slot->bitmap_left;
  g.szTop = slot->bitmap_top;
  g.szWidth = static_cast<int>(slot->bitmap.width);
  g.szRows = static_cast<int>(slot->bitmap.rows);
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return &g;  // bitmap and colour fonts: whole lines
  if (g.szWidth > 0 && g.szRows > 0) {
    ++renders_;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return &g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = g.width > 0 ? static_cast<int>(slot->bitmap.rows) : 0;
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int r = 0; r < g.rows; ++r)
      std::memcpy(g.coverage.data() + static_cast<size_t>(r) * g.width, slot->bitmap.buffer + r * slot->bitmap.pitch,
                  static_cast<size_t>(g.width));
    glyphBytes_ += g.coverage.size() + sizeof(GlyphImage);
  }
  g.ok = true;
  return &g;
}

bool TextRenderer::ShapePiece(const Piece& piece, std::vector<Placed>* out, int* width, int* height) {
  GlyphFace* face = FaceFor(piece.font);
  if (!face) return false;
  // The calls SDL_ttf makes to shape a line, in its order.
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_set_direction(buffer, piece.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  const char* tag = ScriptTag(piece.script);
  hb_buffer_set_script(buffer, static_cast<hb_script_t>(HB_TAG(tag[0], tag[1], tag[2], tag[3])));
  const std::string utf8 = EncodeUtf8(piece.text);
  hb_buffer_add_utf8(buffer, utf8.c_str(), -1, 0, -1);
  hb_shape(face->hb, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  long x = 0, y = 0;
  int minx = 0, maxx = 0, miny = 0, maxy = face->height;
  std::vector<std::pair<long, long>> at;
  bool ok = true;
  out->clear();
  for (unsigned i = 0; i < count && ok; ++i) {
    const GlyphImage* g = Glyph(*face, info[i].codepoint);
    if (!g->ok) {
      ok = false;
      break;
    }
    const long px = x + pos[i].x_offset, py = y + (static_cast<long>(face->ascent) << 6) - pos[i].y_offset;
    x += pos[i].x_advance;
    y += pos[i].y_advance;
    const int bx = Floor26(px) + g->szLeft, by = Floor26(py) - g->szTop;
    minx = std::min(minx, bx);
    maxx = std::max(maxx, bx + g->szWidth);
    miny = std::min(miny, by);
    maxy = std::max(maxy, by + g->szRows);
    out->push_back({g, info[i].codepoint, 0, 0});
    at.push_back({px, py});
  }
  hb_buffer_destroy(buffer);
  if (!ok) return false;
  maxx = std::max(maxx, Floor26(x));
  const int xstart = minx < 0 ? -minx : 0, ystart = miny < 0 ? -miny : 0;
  *width = maxx - minx;
  *height = maxy - miny;
  for (size_t i = 0; i < out->size(); ++i) {
    Placed& p = (*out)[i];
    p.x = xstart + Floor26(at[i].first) + p.image->left;
    p.y = ystart + Floor26(at[i].second) - p.image->top;
  }
  return true;
}

void TextRenderer::WarmDigits(GlyphFace& face) {
  // A clock's or a counter's next value needs no render: its digits are in from its first.
  for (char32_t c : std::u32string_view(U"0123456789.:"))
    if (FT_UInt index = FT_Get_Char_Index(face.face, c)) Glyph(face, index);
}

bool TextRenderer::AtlasLine(const std::vector<Piece>& pieces, LineTexture* line) {
    struct Run {
    std::vector<Placed> glyphs;
    int width = 0, height = 0, ascent = 0, x = 0, y = 0;
    GlyphFace* face = nullptr;
  };
  std::vector<Run> runs(pieces.size());
  int maxAscent = 0, maxDescent = 0, width = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Run& r = runs[i];
    if (!(r.face = FaceFor(pieces[i].font)) || !ShapePiece(pieces[i], &r.glyphs, &r.width, &r.height)) return false;
    if (r.width == 0) continue;  // SDL_ttf draws nothing for it
    r.ascent = r.face->ascent;
    r.x = width;
    maxAscent = std::max(maxAscent, r.ascent);
    maxDescent = std::max(maxDescent, r.height - r.ascent);
    width += r.width;
  }
  // Pieces side by side on a common baseline, as RenderPieces puts their surfaces.
  line->width = width;
  line->height = pieces.size() == 1 ? runs[0].height : maxAscent + maxDescent;
  line->ascent = maxAscent;
  if (width == 0) return true;
  for (Run& r : runs) r.y = pieces.size() == 1 ? 0 : maxAscent - r.ascent;

  // Glyphs whose boxes overlap go in as one image, put together as SDL_ttf does (coverage ORed),
  // so the quads never overlap and blending them gives the line's own pixels.
  struct Box {
    int x0, y0, x1, y1;
    size_t run, glyph;
    bool clipped;
  };
  for (const Run& r : runs) {
    if (r.width == 0) continue;
    std::vector<Box> boxes;
    for (size_t k = 0; k < r.glyphs.size(); ++k) {
      const Placed& g = r.glyphs[k];
      if (g.image->width <= 0 || g.image->rows <= 0) continue;
      Box b{r.x + g.x, r.y + g.y, r.x + g.x + g.image->width, r.y + g.y + g.image->rows, 0, k, false};
      // Clipped to the piece's surface, as SDL_ttf clips.
      const Box c{std::max(b.x0, r.x), std::max(b.y0, r.y), std::min(b.x1, r.x + r.width), std::min(b.y1, r.y + r.height),
                  0, k, false};
      if (c.x0 >= c.x1 || c.y0 >= c.y1) continue;
      b.clipped = c.x0 != b.x0 || c.y0 != b.y0 || c.x1 != b.x1 || c.y1 != b.y1;
      if (b.clipped) b = {c.x0, c.y0, c.x1, c.y1, 0, k, true};
      boxes.push_back(b);
    }
    std::vector<size_t> group(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) group[i] = i;
    auto root = [&](size_t i) {
      while (group[i] != i) i = group[i] = group[group[i]];
      return i;
    };
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        if (boxes[i].x0 < boxes[j].x1 && boxes[j].x0 < boxes[i].x1 && boxes[i].y0 < boxes[j].y1 &&
            boxes[j].y0 < boxes[i].y1)
          group[root(i)] = root(j);
    std::vector<std::vector<size_t>> members(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) members[root(i)].push_back(i);
    std::vector<uint8_t> canvas;
    for (const auto& m : members) {
      if (m.empty()) continue;
      int x0 = boxes[m[0]].x0, y0 = boxes[m[0]].y0, x1 = boxes[m[0]].x1, y1 = boxes[m[0]].y1;
      for (size_t i : m) {
        x0 = std::min(x0, boxes[i].x0);
        y0 = std::min(y0, boxes[i].y0);
        x1 = std::max(x1, boxes[i].x1);
        y1 = std::max(y1, boxes[i].y1);
      }
      const Placed& first = r.glyphs[boxes[m[0]].glyph];
      std::string key = std::to_string(r.face->id) + ':' + std::to_string(first.index);
      const bool alone = m.size() == 1 && !boxes[m[0]].clipped;
      if (!alone) {
        key += '+' + std::to_string(x1 - x0) + 'x' + std::to_string(y1 - y0);
        for (size_t i : m) {
          const Placed& g = r.glyphs[boxes[i].glyph];
          key += ',' + std::to_string(g.index) + '@' + std::to_string(r.x + g.x - x0) + ',' + std::to_string(r.y + g.y - y0);
        }
      }
      const AtlasSpot* spot = atlas_->Find(key);
      if (!spot) {
        const int w = x1 - x0, h = y1 - y0;
        if (alone) {
          spot = atlas_->Add(key, w, h, first.image->coverage.data(), first.image->width);
        } else {
          canvas.assign(static_cast<size_t>(w) * h, 0);
          for (size_t i : m) {
            const Box& b = boxes[i];
            const Placed& g = r.glyphs[b.glyph];
            for (int yy = b.y0; yy < b.y1; ++yy)
              for (int xx = b.x0; xx < b.x1; ++xx)
                canvas[static_cast<size_t>(yy - y0) * w + (xx - x0)] |=
                    g.image->coverage[static_cast<size_t>(yy - r.y - g.y) * g.image->width + (xx - r.x - g.x)];
          }
          spot = atlas_->Add(key, w, h, canvas.data(), w);
        }
        if (!spot) return false;
      }
      atlas_->Touch(spot->page);
      line->quads.push_back({spot->texture, spot->side, spot->x, spot->y, spot->w, spot->h, x0 - 1, y0 - 1});
      if (std::find(line->pages.begin(), line->pages.end(), spot->page) == line->pages.end())
        line->pages.push_back(spot->page);
    }
  }
  // No two quads of a line overlap, so their order is free: by page, a draw call a page.
  std::stable_sort(line->quads.begin(), line->quads.end(),
                   [](const GlyphQuad& a, const GlyphQuad& b) { return a.texture < b.texture; });
  return true;
}

const LineTexture* TextRenderer::Line(const TextLayout& layout, size_t index, const std::string& term, int px) {
  if (index >= layout.lines.size() || layout.lines[index].text.empty()) return nullptr;
  const std::u32string& text = layout.lines[index].text;
  std::string utf8 = EncodeUtf8(text);
  std::string key = term + '\x1f' + FaceName(layout.face) + '\x1f' + std::to_string(px) + '\x1f' + utf8;
  auto drawable = [](const LineTexture& l) { return l.texture || !l.quads.empty(); };
  if (auto it = lines_.find(key); it != lines_.end()) {
    it->second.used = frame_;
    for (int page : it->second.line.pages) atlas_->Touch(page);
    return drawable(it->second.line) ? &it->second.line : nullptr;
  }
  LineTexture line;
  // From the atlas at the size step at or above px, drawn scaled to px.
  const int step = useAtlas_ ? SizeStep(px) : px;
  bool done = false;
  if (useAtlas_)
    if (auto fonts = FontsFor(term, layout.face, text, step)) {
      const std::vector<Piece> pieces = Pieces(text, *fonts, step);
      if (std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
        for (const Piece& p : pieces)
          if (GlyphFace* f = FaceFor(p.font); f && !f->warm) {
            f->warm = true;
            WarmDigits(*f);
          }
      done = AtlasLine(pieces, &line);
      if (done) line.scale = static_cast<float>(px) / static_cast<float>(step);
      if (!done) line = LineTexture{};
    }
  if (!done)
    if (auto fonts = FontsFor(term, layout.face, text, px)) {
      int ascent = 0;
      if (SDL_Surface* s = RenderPieces(Pieces(text, *fonts, px), &ascent)) {
        line.texture = SDL_CreateTextureFromSurface(renderer_, s);
        ++texturesMade_;
        line.width = s->w;
        line.height = s->h;
        line.ascent = ascent;
        SDL_FreeSurface(s);
        if (line.texture) {
          SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
          lineBytes_ += static_cast<size_t>(line.width) * line.height * 4;
        }
      }
    }
  auto& entry = lines_[key];
  entry.line = std::move(line);
  entry.used = frame_;
  return drawable(entry.line) ? &entry.line : nullptr;
}

// Repeated characters are reported each time they occur. With no font at all, every character that
// would draw something is missing.
std::u32string TextRenderer::MissingGlyphs(const std::string& text, const std::string& term, int px) {
  std::u32string u = DecodeUtf8(text), missing;
  auto fonts = FontsFor(term, FaceOf(u), u, px);
  for (char32_t c : u) {
    // Joiners and marks of direction draw nothing of their own.
    if (c < 0x20 || IsSpace(c) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF) continue;
    TTF_Font* f = fonts ? FontForChar(c, *fonts, px) : nullptr;
    if (!f || !TTF_GlyphIsProvided32(f, c)) missing.push_back(c);
  }
  return missing;
}

void TextRenderer::DropUnused() { dropPending_ = true; }

void TextRenderer::UseAtlas(bool on) {
  useAtlas_ = on;
  for (auto& [key, e] : lines_)
    if (e.line.texture) SDL_DestroyTexture(e.line.texture);
  lines_.clear();
  lineBytes_ = 0;
}

void TextRenderer::EndFrame() {
  ++frame_;
  if (dropPending_) {
    // The frame just drawn is the new scene's: what it did not draw was the last scene's.
    dropPending_ = false;
    for (auto it = lines_.begin(); it != lines_.end();) {
      if (it->second.used >= frame_ - 1) {
        ++it;
        continue;
      }
      if (it->second.line.texture) {
        lineBytes_ -= static_cast<size_t>(it->second.line.width) * it->second.line.height * 4;
        SDL_DestroyTexture(it->second.line.texture);
      }
      it = lines_.erase(it);
    }
    for (auto it = layouts_.begin(); it != layouts_.end();)
      it = it->second.used < frame_ - 1 ? layouts_.erase(it) : std::next(it);
    // Pages the new scene does not draw from go too (their lines with them).
    atlas_->ReleaseIdle();
  }
  atlas_->EndFrame();
  if (glyphBytes_ > kMaxGlyphImageBytes) {
    // Only overlapping glyphs not yet put together need them again.
    glyphs_.clear();
    glyphBytes_ = 0;
  }
  if (lines_.size() > kMaxLines || lineBytes_ > kMaxLineBytes) {
    // Oldest first, keeping what the frame just drawn used.
    std::vector<std::pair<long long, std::string>> order;
    for (auto& [key, e] : lines_) order.push_back({e.used, key});
    std::sort(order.begin(), order.end());
    for (auto& [used, key] : order) {
      if (used >= frame_ - 1 || (lines_.size() <= kMaxLines * 3 / 4 && lineBytes_ <= kMaxLineBytes * 3 / 4)) break;
      auto it = lines_.find(key);
      if (it->second.line.texture) {
        lineBytes_ -= static_cast<size_t>(it->second.line.width) * it->second.line.height * 4;
        SDL_DestroyTexture(it->second.line.texture);
      }
      lines_.erase(it);
    }
  }
  if (layouts_.size() > kMaxLayouts) {
    for (auto it = layouts_.begin(); it != layouts_.end();)
      it = it->second.used < frame_ - 1 ? layouts_.erase(it) : std::next(it);
  }
  if (fonts_.size() > kMaxFonts) {
    // Fonts reopen lazily; nothing holds them between frames.
    for (auto& [key, f] : fonts_)
      if (f) TTF_CloseFont(f);
    fonts_.clear();
    fontOf_.clear();
    for (auto& [key, g] : glyphFaces_) {
      if (g.hb) hb_font_destroy(g.hb);
      if (g.face) FT_Done_Face(g.face);
    }
    glyphFaces_.clear();  // their numbers stay, and with them the glyphs already in the atlas
  }
}

}  // namespace eng::sdl
