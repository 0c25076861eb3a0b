// SDL_ttf text: font choice per character run, direction runs, wrapping and caching.
#include "engine/platform/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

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
constexpr size_t kMaxCellSheets = 64;
constexpr double kMaxLinePitch = 1.55;  // em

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

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

TextRenderer::~TextRenderer() {
  for (auto& [key, e] : lines_)
    if (e.line.texture && e.line.cells.empty()) SDL_DestroyTexture(e.line.texture);
  for (auto& [key, sheet] : sheets_)
    if (sheet.texture) SDL_DestroyTexture(sheet.texture);
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* TextRenderer::Open(const FontFile& file, int px) {
  auto key = std::make_pair(file, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
  if (!f && failed_.insert(file.path).second) Log::Error("cannot open font " + file.path + ": " + TTF_GetError());
  fonts_[key] = f;
  return f;
}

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
    if (failed_.insert("term:" + term).second) Log::Error("no font at all for '" + term + "'; text is not drawn");
    return std::nullopt;
  }
  return fonts;
}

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
      TTF_Font* f = (current && (IsCombining(c) || IsSpace(c))) ? current : FontForChar(c, fonts, px);
      if (pieces.empty() || f != current) {
        pieces.push_back({{}, f, run.rtl, Script::Common});
        current = f;
      }
      pieces.back().text.push_back(c);
    }
    for (auto& p : pieces) {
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
    if (run.rtl) std::reverse(pieces.begin(), pieces.end());
    for (auto& p : pieces) out.push_back(std::move(p));
  }
  return out;
}

namespace {
void Prepare(TTF_Font* font, bool rtl, Script script) {
  TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, ScriptTag(script));
}
}  // namespace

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
constexpr std::u32string_view kCellChars = U"0123456789.:";
bool IsCellChar(char32_t c) { return kCellChars.find(c) != std::u32string_view::npos; }
}  // namespace

const TextRenderer::CellSheet* TextRenderer::SheetFor(const std::string& key, const Piece& piece) {
  if (auto it = sheets_.find(key); it != sheets_.end()) return it->second.texture ? &it->second : nullptr;
  CellSheet& sheet = sheets_[key];  // an empty one stands for "lines of this font render whole"
  const SDL_Color white{255, 255, 255, 255};
  Prepare(piece.font, false, piece.script);
  std::map<char32_t, SDL_Surface*> glyphs;
  bool ok = true;
  for (char32_t c : kCellChars) {
    SDL_Surface* g = TTF_RenderUTF8_Blended(piece.font, EncodeUtf8(std::u32string(1, c)).c_str(), white);
    ++renders_;
    glyphs[c] = g;
    ok = ok && g && g->format->format == SDL_PIXELFORMAT_ARGB8888 && g->h == glyphs.begin()->second->h;
  }
  // Every ordered pair once: the cells put down at the pen's advances must give the whole line's
  // pixels exactly (no kerning between them, no ink of two cells on one texel), or this font
  // keeps rendering lines whole.
  std::map<char32_t, int> advance;
  for (char32_t c : kCellChars) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    ok = ok && TTF_GlyphMetrics32(piece.font, c, &minx, &maxx, &miny, &maxy, &adv) == 0 && minx >= 0;
    advance[c] = adv;
  }
  std::u32string pairs;
  for (char32_t a : kCellChars)
    for (char32_t b : kCellChars) pairs += {a, b};
  SDL_Surface* whole = ok ? TTF_RenderUTF8_Blended(piece.font, EncodeUtf8(pairs).c_str(), white) : nullptr;
  ++renders_;
  ok = ok && whole && whole->format->format == SDL_PIXELFORMAT_ARGB8888 && whole->h == glyphs.begin()->second->h;
  if (ok) {
    const int h = whole->h, w = whole->w;
    std::vector<uint32_t> canvas(static_cast<size_t>(w) * h, 0x00FFFFFFu);
    int pen = 0;
    for (size_t i = 0; ok && i < pairs.size(); ++i) {
      const SDL_Surface* g = glyphs[pairs[i]];
      for (int y = 0; ok && y < h; ++y)
        for (int gx = 0; ok && gx < g->w; ++gx) {
          const uint32_t p = static_cast<const uint32_t*>(g->pixels)[y * (g->pitch / 4) + gx];
          if ((p >> 24) == 0) continue;
          const int cx = pen + gx;
          if (cx >= w || (canvas[static_cast<size_t>(y) * w + cx] >> 24) != 0)
            ok = false;
          else
            canvas[static_cast<size_t>(y) * w + cx] = p;
        }
      pen += advance[pairs[i]];
    }
    for (int y = 0; ok && y < h; ++y)
      for (int x = 0; ok && x < w; ++x) {
        const uint32_t p = static_cast<const uint32_t*>(whole->pixels)[y * (whole->pitch / 4) + x];
        const uint32_t q = canvas[static_cast<size_t>(y) * w + x];
        ok = (p >> 24) == 0 ? (q >> 24) == 0 : p == q;
      }
  }
  if (whole) SDL_FreeSurface(whole);
  if (ok) {
    // Side by side, two clear texels apart, so filtering at a cell's edge reads nothing of the next.
    constexpr int kGap = 2;
    int width = kGap;
    for (const auto& [c, g] : glyphs) width += g->w + kGap;
    const int height = glyphs.begin()->second->h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out) {
      SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
      int at = kGap;
      for (const auto& [c, g] : glyphs) {
        SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
        SDL_Rect dst{at, 0, g->w, g->h};
        SDL_BlitSurface(g, nullptr, out, &dst);
        sheet.cells[c] = {at, g->w};
        at += g->w + kGap;
      }
      sheet.texture = SDL_CreateTextureFromSurface(renderer_, out);
      ++texturesMade_;
      SDL_FreeSurface(out);
    }
    if (sheet.texture) {
      SDL_SetTextureBlendMode(sheet.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(sheet.texture, SDL_ScaleModeLinear);
      sheet.width = width;
      sheet.height = height;
      sheet.ascent = TTF_FontAscent(piece.font);
      sheet.advance = advance;
    } else {
      sheet.cells.clear();
    }
  }
  for (auto& [c, g] : glyphs)
    if (g) SDL_FreeSurface(g);
  return sheet.texture ? &sheet : nullptr;
}

const LineTexture* TextRenderer::Line(const TextLayout& layout, size_t index, const std::string& term, int px) {
  if (index >= layout.lines.size() || layout.lines[index].text.empty()) return nullptr;
  const std::u32string& text = layout.lines[index].text;
  std::string utf8 = EncodeUtf8(text);
  std::string key = term + '\x1f' + FaceName(layout.face) + '\x1f' + std::to_string(px) + '\x1f' + utf8;
  if (auto it = lines_.find(key); it != lines_.end()) {
    it->second.used = frame_;
    return it->second.line.texture ? &it->second.line : nullptr;
  }
  LineTexture line;
  if (auto fonts = FontsFor(term, layout.face, text, px)) {
    int ascent = 0;
    const std::vector<Piece> pieces = Pieces(text, *fonts, px);
    // Digits and signs in one left-to-right run come from the font's cell sheet.
    const CellSheet* sheet = nullptr;
    if (pieces.size() == 1 && !pieces[0].rtl &&
        std::all_of(text.begin(), text.end(), [](char32_t c) { return IsCellChar(c); }))
      sheet = SheetFor(term + '\x1f' + FaceName(layout.face) + '\x1f' + std::to_string(px), pieces[0]);
    if (sheet) {
      line.texture = sheet->texture;
      line.height = sheet->height;
      line.ascent = sheet->ascent;
      line.sheetWidth = sheet->width;
      int pen = 0;
      for (char32_t c : text) {
        line.cells.push_back(sheet->cells.at(c));
        line.cells.back().at = pen;
        pen += sheet->advance.at(c);
      }
      // As wide as the whole line's texture would be.
      int w = 0, h = 0;
      Prepare(pieces[0].font, false, pieces[0].script);
      line.width = TTF_SizeUTF8(pieces[0].font, EncodeUtf8(text).c_str(), &w, &h) == 0 ? w : pen;
    } else if (SDL_Surface* s = RenderPieces(pieces, &ascent)) {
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
  entry.line = line;
  entry.used = frame_;
  return line.texture ? &entry.line : nullptr;
}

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
      if (it->second.line.texture && it->second.line.cells.empty()) {
        lineBytes_ -= static_cast<size_t>(it->second.line.width) * it->second.line.height * 4;
        SDL_DestroyTexture(it->second.line.texture);
      }
      it = lines_.erase(it);
    }
    for (auto it = layouts_.begin(); it != layouts_.end();)
      it = it->second.used < frame_ - 1 ? layouts_.erase(it) : std::next(it);
  }
  if (lines_.size() > kMaxLines || lineBytes_ > kMaxLineBytes) {
    // Oldest first, keeping what the frame just drawn used.
    std::vector<std::pair<long long, std::string>> order;
    for (auto& [key, e] : lines_) order.push_back({e.used, key});
    std::sort(order.begin(), order.end());
    for (auto& [used, key] : order) {
      if (used >= frame_ - 1 || (lines_.size() <= kMaxLines * 3 / 4 && lineBytes_ <= kMaxLineBytes * 3 / 4)) break;
      auto it = lines_.find(key);
      if (it->second.line.texture && it->second.line.cells.empty()) {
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
  if (sheets_.size() > kMaxCellSheets) {
    // The lines drawn from the sheets go with them; they come back from new sheets at once.
    for (auto it = lines_.begin(); it != lines_.end();) it = it->second.line.cells.empty() ? std::next(it) : lines_.erase(it);
    for (auto& [key, sheet] : sheets_)
      if (sheet.texture) SDL_DestroyTexture(sheet.texture);
    sheets_.clear();
  }
  if (fonts_.size() > kMaxFonts) {
    // Fonts reopen lazily; nothing holds them between frames.
    for (auto& [key, f] : fonts_)
      if (f) TTF_CloseFont(f);
    fonts_.clear();
  }
}

}  // namespace eng::sdl
