// SdlRenderer::Render: meshes through SDL_RenderGeometry, text as tinted line quads,
// clip rectangles mapped from world units to pixels through eng::Screen.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/log.h"
#include "engine/platform/sdl/leak_check.h"
#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/screen.h"

namespace eng::sdl {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// The pixel rectangle of a world clip, inside the target; nullopt when nothing is left.
std::optional<SDL_Rect> PixelClip(const Rect& clip, int width, int height) {
  glm::vec2 a = Screen::WorldToScreen(clip.min()), b = Screen::WorldToScreen(clip.max());
  int x0 = std::max(0, static_cast<int>(std::lround(std::min(a.x, b.x))));
  int y0 = std::max(0, static_cast<int>(std::lround(std::min(a.y, b.y))));
  int x1 = std::min(width, static_cast<int>(std::lround(std::max(a.x, b.x))));
  int y1 = std::min(height, static_cast<int>(std::lround(std::max(a.y, b.y))));
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void ReportOnce(const std::string& key, const std::string& line) {
  static std::set<std::string> seen;
  if (seen.insert(key).second) Log::Error(line);
}

SDL_Vertex LerpVertex(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  auto mixc = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
  return {
      {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
      {mixc(a.color.r, b.color.r), mixc(a.color.g, b.color.g), mixc(a.color.b, b.color.b), mixc(a.color.a, b.color.a)},
      {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}

// SDL's software rasteriser drops parts of triangles that reach past the target, so
// triangles that cross its edges are clipped here first (Sutherland-Hodgman, one
// edge at a time) and fanned back into triangles.
void ClipToTarget(const std::vector<SDL_Vertex>& in, const int* indices, int count, float w, float h,
                  std::vector<SDL_Vertex>& out) {
  out.clear();
  const int triangles = (indices ? count : static_cast<int>(in.size())) / 3;
  std::vector<SDL_Vertex> poly, next;
  for (int t = 0; t < triangles; ++t) {
    poly.clear();
    for (int k = 0; k < 3; ++k) poly.push_back(in[indices ? indices[3 * t + k] : 3 * t + k]);
    bool inside = true;
    for (auto& v : poly)
      inside = inside && v.position.x >= 0 && v.position.y >= 0 && v.position.x <= w && v.position.y <= h;
    if (!inside) {
      // Each plane: the signed distance of a vertex, kept where it is >= 0.
      auto planes = {+[](const SDL_Vertex& v, float, float) { return v.position.x; },
                     +[](const SDL_Vertex& v, float W, float) { return W - v.position.x; },
                     +[](const SDL_Vertex& v, float, float) { return v.position.y; },
                     +[](const SDL_Vertex& v, float, float H) { return H - v.position.y; }};
      for (auto dist : planes) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
          const SDL_Vertex& a = poly[i];
          const SDL_Vertex& b = poly[(i + 1) % poly.size()];
          float da = dist(a, w, h), db = dist(b, w, h);
          if (da >= 0) next.push_back(a);
          if ((da >= 0) != (db >= 0)) next.push_back(LerpVertex(a, b, da / (da - db)));
        }
        poly.swap(next);
        if (poly.size() < 3) break;
      }
    }
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
      out.push_back(poly[0]);
      out.push_back(poly[i]);
      out.push_back(poly[i + 1]);
    }
  }
}

// A single textured quad laid out as Image emits it: corners lower-left, lower-right,
// upper-right, upper-left; uv (u0,v1) (u1,v1) (u1,v0) (u0,v0); one colour.
bool IsImageQuad(const DrawMesh& mesh) {
  if (mesh.vertices.size() != 4) return false;
  static const std::vector<int> kQuad = {0, 1, 2, 0, 2, 3};
  if (!mesh.indices.empty() && mesh.indices != kQuad) return false;
  const auto& v = mesh.vertices;
  if (v[0].uv.x != v[3].uv.x || v[1].uv.x != v[2].uv.x || v[0].uv.y != v[1].uv.y || v[2].uv.y != v[3].uv.y)
    return false;
  for (int i = 1; i < 4; ++i)
    if (!(v[i].color == v[0].color)) return false;
  return true;
}

// SDL's software rasteriser maps textures wrongly on quads turned by 90 degrees (flips
// it handles), so turned quads are drawn as a rotated copy, which it gets right.
bool DrawTurnedQuad(SdlRenderer::Impl& m, const DrawMesh& mesh, SDL_Texture* texture, const TextureCache::Entry& e) {
  if (!m.surface || !IsImageQuad(mesh)) return false;
  glm::vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = Screen::WorldToScreen(mesh.vertices[i].pos);
  glm::vec2 across = p[1] - p[0], up = p[3] - p[0];
  const float w = glm::length(across), h = glm::length(up);
  if (w < 1e-3f || h < 1e-3f) return true;  // nothing to see
  const bool axisAligned = std::abs(across.y) < 1e-3f * w;
  if (axisAligned) return false;
  const bool quarterTurned = std::abs(across.x) < 1e-3f * w;
  if (quarterTurned) {
    // Draw the quarter-turned picture on the same corners: its mapping is then upright (flips
    // at most), which the rasteriser maps right.
    const TextureCache::Entry& q = m.textures->GetQuarterTurned(mesh.texture);
    if (q.texture) {
      SDL_Vertex out[4];
      for (int i = 0; i < 4; ++i)
        out[i] = {
            {p[i].x, p[i].y}, ToSdl(mesh.vertices[i].color), {1.f - mesh.vertices[i].uv.y, mesh.vertices[i].uv.x}};
      static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(m.renderer, q.texture, out, 4, kQuad, 6);
      return true;
    }
  }
  const float cross = across.x * up.y - across.y * up.x;  // < 0 for an unmirrored quad (screen y is down)
  const double angle = std::atan2(across.y, across.x) * 180.0 / 3.14159265358979;
  const auto& v = mesh.vertices;
  const float u0 = std::min(v[0].uv.x, v[1].uv.x), u1 = std::max(v[0].uv.x, v[1].uv.x);
  const float v0 = std::min(v[0].uv.y, v[3].uv.y), v1 = std::max(v[0].uv.y, v[3].uv.y);
  int flip = SDL_FLIP_NONE;
  if (v[0].uv.x > v[1].uv.x) flip ^= SDL_FLIP_HORIZONTAL;
  if (v[0].uv.y < v[3].uv.y) flip ^= SDL_FLIP_VERTICAL;
  if (cross > 0) flip ^= SDL_FLIP_VERTICAL;
  SDL_Rect src{static_cast<int>(std::lround(u0 * e.width)), static_cast<int>(std::lround(v0 * e.height)),
               std::max(1, static_cast<int>(std::lround((u1 - u0) * e.width))),
               std::max(1, static_cast<int>(std::lround((v1 - v0) * e.height)))};
  const glm::vec2 centre = (p[0] + p[2]) * 0.5f;
  SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  const SDL_Color c = ToSdl(v[0].color);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderCopyExF(m.renderer, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

void DrawMeshItem(SdlRenderer::Impl& m, const DrawMesh& mesh) {
  if (mesh.vertices.empty()) return;
  SDL_Texture* texture = nullptr;
  float u0 = 0, v0 = 0, du = 1, dv = 1;  // the picture's place in its texture
  if (!mesh.texture.empty()) {
    const TextureCache::Entry& e = m.textures->Get(mesh.texture);
    texture = e.texture;
    if (!texture) return;  // logged once by the cache
    if (DrawTurnedQuad(m, mesh, texture, e)) return;
    u0 = e.u0, v0 = e.v0, du = e.u1 - e.u0, dv = e.v1 - e.v0;
  }
  int n = static_cast<int>(mesh.vertices.size());
  for (int i : mesh.indices)
    if (i < 0 || i >= n) {
      ReportOnce("index:" + mesh.texture, "mesh '" + mesh.texture + "' has an index out of range; not drawn");
      return;
    }
  m.vertices.resize(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    glm::vec2 p = Screen::WorldToScreen(v.pos);
    m.vertices[i] = {{p.x, p.y}, ToSdl(v.color), {u0 + v.uv.x * du, v0 + v.uv.y * dv}};
  }
  if (!m.surface) {
    // Batched: SDL sends each geometry call as a draw of its own.
    if (texture != m.batchTexture) m.FlushBatch();
    m.batchTexture = texture;
    const int base = static_cast<int>(m.batchVertices.size());
    m.batchVertices.insert(m.batchVertices.end(), m.vertices.begin(), m.vertices.end());
    if (mesh.indices.empty())
      for (int i = 0; i < n; ++i) m.batchIndices.push_back(base + i);
    else
      for (int i : mesh.indices) m.batchIndices.push_back(base + i);
    return;
  }
  const int* indices = mesh.indices.empty() ? nullptr : mesh.indices.data();
  int count = static_cast<int>(mesh.indices.size());
  const float w = static_cast<float>(m.width), h = static_cast<float>(m.height);
  bool crosses = false;  // only the software rasteriser needs triangles clipped to the target
  if (m.surface)
    for (const auto& v : m.vertices)
      crosses = crosses || v.position.x < 0 || v.position.y < 0 || v.position.x > w || v.position.y > h;
  const SDL_Vertex* draw = m.vertices.data();
  if (crosses) {
    static thread_local std::vector<SDL_Vertex> clipped;
    ClipToTarget(m.vertices, indices, indices ? count : n, w, h, clipped);
    if (clipped.empty()) return;
    draw = clipped.data();
    n = static_cast<int>(clipped.size());
    indices = nullptr;
    count = 0;
  }
  if (SDL_RenderGeometry(m.renderer, texture, draw, n, indices, count) != 0)
    ReportOnce("geom:" + mesh.texture, "mesh '" + mesh.texture + "' not drawn: " + SDL_GetError());
}

}  // namespace

void SdlRenderer::Impl::FlushBatch() {
  if (!batchVertices.empty()) {
    if (SDL_RenderGeometry(renderer, batchTexture, batchVertices.data(), static_cast<int>(batchVertices.size()),
                           batchIndices.data(), static_cast<int>(batchIndices.size())) != 0)
      ReportOnce("batch", std::string("a batch of meshes was not drawn: ") + SDL_GetError());
    ++drawCalls;
  }
  batchVertices.clear();
  batchIndices.clear();
  batchTexture = nullptr;
}

namespace {

glm::vec2 Rotate(glm::vec2 p, glm::vec2 centre, float cosA, float sinA) {
  glm::vec2 d = p - centre;
  return centre + glm::vec2(d.x * cosA - d.y * sinA, d.x * sinA + d.y * cosA);
}

void DrawTextItem(SdlRenderer::Impl& m, const DrawText& t) {
  if (t.text.empty() || t.color.a <= 0.f) return;
  const float scale = Screen::scale();
  const int px = std::clamp(static_cast<int>(std::lround(t.fontSize * scale)), 1, 1024);
  const int wrapPx = t.wrap && t.rect.width > 0 ? std::max(1, static_cast<int>(std::floor(t.rect.width * scale))) : 0;
  const TextLayout* layout = m.text->Layout(t.text, t.font, px, wrapPx, t.lineSpacing);
  if (!layout || layout->lines.empty()) return;

  const float blockH = layout->height / scale;
  float top = t.alignV == TextAlignV::Top      ? t.rect.y + t.rect.height
              : t.alignV == TextAlignV::Bottom ? t.rect.y + blockH
                                               : t.rect.center().y + blockH * 0.5f;
  const bool rotated = std::abs(t.rotationZ) > 1e-4f;
  const float rad = t.rotationZ * 3.14159265358979f / 180.f;
  const float cosA = std::cos(rad), sinA = std::sin(rad);
  const glm::vec2 centre = t.rect.center();
  const SDL_Color c = ToSdl(t.color);
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};

  for (size_t i = 0; i < layout->lines.size(); ++i) {
    const LineTexture* line = m.text->Line(*layout, i, t.font, px);
    if (!line) continue;
    const float lineTop = top - static_cast<float>(i * layout->lineSkip) / scale;
    const float w = line->width / scale, h = line->height / scale;
    float x = t.alignH == TextAlignH::Left    ? t.rect.x
              : t.alignH == TextAlignH::Right ? t.rect.x + t.rect.width - w
                                              : centre.x - w * 0.5f;
    const float y = lineTop + (line->ascent - layout->ascent) / scale;  // texture top
    glm::vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y - h}, {x, y - h}};
    SDL_Vertex v[4];
    if (rotated) {
      for (int k = 0; k < 4; ++k) {
        glm::vec2 p = Screen::WorldToScreen(Rotate(corners[k], centre, cosA, sinA));
        v[k].position = {p.x, p.y};
      }
    } else {
      // Whole pixels keep unrotated text one texel per pixel, so it stays sharp.
      glm::vec2 p = Screen::WorldToScreen(corners[0]);
      float px0 = std::round(p.x), py0 = std::round(p.y);
      float pw = static_cast<float>(line->width), ph = static_cast<float>(line->height);
      v[0].position = {px0, py0};
      v[1].position = {px0 + pw, py0};
      v[2].position = {px0 + pw, py0 + ph};
      v[3].position = {px0, py0 + ph};
    }
    // The tint rides on the vertex colours: SDL's software geometry path ignores texture colour mods.
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      v[k].color = c;
      v[k].tex_coord = uv[k];
    }
    SDL_RenderGeometry(m.renderer, line->texture, v, 4, kQuad, 6);
  }
}

}  // namespace

namespace {

bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool Same(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Same(const DrawMesh& a, const DrawMesh& b) {
  if (a.texture != b.texture || a.indices != b.indices || a.vertices.size() != b.vertices.size()) return false;
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    const Vertex &u = a.vertices[i], &v = b.vertices[i];
    if (u.pos != v.pos || u.uv != v.uv || !Same(u.color, v.color)) return false;
  }
  return true;
}

bool Same(const DrawText& a, const DrawText& b) {
  return a.text == b.text && a.font == b.font && a.fontSize == b.fontSize && Same(a.color, b.color) &&
         Same(a.rect, b.rect) && a.rotationZ == b.rotationZ && a.alignH == b.alignH && a.alignV == b.alignV &&
         a.wrap == b.wrap && a.lineSpacing == b.lineSpacing;
}

bool Same(const DrawItem& x, const DrawItem& y) {
  if (x.clip.has_value() != y.clip.has_value() || (x.clip && !Same(*x.clip, *y.clip))) return false;
  if (x.what.index() != y.what.index()) return false;
  if (auto* mesh = std::get_if<DrawMesh>(&x.what)) return Same(*mesh, std::get<DrawMesh>(y.what));
  return Same(std::get<DrawText>(x.what), std::get<DrawText>(y.what));
}

// How many leading items two lists share (none when their clear colours differ).
size_t SamePrefix(const DrawList& a, const DrawList& b) {
  if (!Same(a.clearColor, b.clearColor)) return 0;
  const size_t n = std::min(a.items.size(), b.items.size());
  size_t i = 0;
  while (i < n && Same(a.items[i], b.items[i])) ++i;
  return i;
}

void Clear(SdlRenderer::Impl& m, const Color& color) {
  const SDL_Color clear = ToSdl(color);
  SDL_RenderSetClipRect(m.renderer, nullptr);
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m.renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(m.renderer);
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
}

// Draws the items from..to whose mask entry equals `want` (every item when mask is null).
void DrawItems(SdlRenderer::Impl& m, const DrawList& list, size_t from, size_t to,
               const std::vector<char>* mask = nullptr, bool want = true) {
  std::optional<SDL_Rect> activeClip;
  for (size_t i = from; i < to; ++i) {
    if (mask && ((*mask)[i] != 0) != want) continue;
    const DrawItem& item = list.items[i];
    std::optional<SDL_Rect> clip;
    if (item.clip) {
      clip = PixelClip(*item.clip, m.width, m.height);
      if (!clip) continue;  // clipped away entirely; an empty SDL clip would mean "no clip"
    }
    bool same =
        clip.has_value() == activeClip.has_value() && (!clip || (clip->x == activeClip->x && clip->y == activeClip->y &&
                                                                 clip->w == activeClip->w && clip->h == activeClip->h));
    if (!same) {
      m.FlushBatch();
      SDL_RenderSetClipRect(m.renderer, clip ? &*clip : nullptr);
      activeClip = clip;
    }
    if (auto* mesh = std::get_if<DrawMesh>(&item.what))
      DrawMeshItem(m, *mesh);
    else {
      m.FlushBatch();
      DrawTextItem(m, std::get<DrawText>(item.what));
    }
  }
  m.FlushBatch();
  SDL_RenderSetClipRect(m.renderer, nullptr);
}

// The pixels an item can touch, with a pixel to spare (empty when it draws nothing). Texts
// count as their clip or the whole target: their lines may reach past their rectangles.
SDL_Rect ItemBounds(const DrawItem& item, int width, int height) {
  SDL_Rect box{0, 0, width, height};
  if (auto* mesh = std::get_if<DrawMesh>(&item.what)) {
    if (mesh->vertices.empty()) return {0, 0, 0, 0};
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const Vertex& v : mesh->vertices) {
      const glm::vec2 p = Screen::WorldToScreen(v.pos);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const float x0 = std::max(0.f, std::floor(lo.x) - 1), y0 = std::max(0.f, std::floor(lo.y) - 1);
    const float x1 = std::min(static_cast<float>(width), std::ceil(hi.x) + 1);
    const float y1 = std::min(static_cast<float>(height), std::ceil(hi.y) + 1);
    if (!(x1 > x0 && y1 > y0)) return {0, 0, 0, 0};
    box = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  }
  if (item.clip) {
    const std::optional<SDL_Rect> clip = PixelClip(*item.clip, width, height);
    SDL_Rect both{0, 0, 0, 0};
    if (!clip || !SDL_IntersectRect(&box, &*clip, &both)) return {0, 0, 0, 0};
    box = both;
  }
  return box;
}

constexpr int kCell = 8;  // pixels a side of a coverage cell

// Picks the items the layer holds: each candidate that no earlier item outside the layer
// reaches. Drawing the layer first and the rest over it then leaves every pixel with the same
// pieces blended in the same order as the whole list in turn, so the picture is the same.
// Returns how many it picked.
template <typename Candidate>
size_t PickLayer(SdlRenderer::Impl& m, size_t count, Candidate candidate, std::vector<char>& mask) {
  const int cols = (m.width + kCell - 1) / kCell, rows = (m.height + kCell - 1) / kCell;
  m.coverage.assign(static_cast<size_t>(cols) * rows, 0);
  mask.assign(count, 0);
  size_t picked = 0;
  for (size_t i = 0; i < count; ++i) {
    const SDL_Rect& b = m.itemBounds[i];
    const bool wanted = candidate(i);
    if (b.w <= 0 || b.h <= 0) {
      mask[i] = wanted ? 1 : 0;  // draws nothing: either side will do
      picked += mask[i];
      continue;
    }
    const int c0 = b.x / kCell, c1 = (b.x + b.w - 1) / kCell, r0 = b.y / kCell, r1 = (b.y + b.h - 1) / kCell;
    bool reached = false;
    if (wanted)
      for (int r = r0; r <= r1 && !reached; ++r)
        for (int c = c0; c <= c1 && !reached; ++c) reached = m.coverage[static_cast<size_t>(r) * cols + c] != 0;
    if (wanted && !reached) {
      mask[i] = 1;
      ++picked;
      continue;
    }
    for (int r = r0; r <= r1; ++r)
      std::fill_n(m.coverage.begin() + static_cast<ptrdiff_t>(r) * cols + c0, c1 - c0 + 1, 1);
  }
  return picked;
}

SDL_Texture* KeptPicture(SdlRenderer::Impl& m, SDL_Texture*& texture) {
  if (!texture) {
    texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m.width, m.height);
    if (texture) {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
  }
  return texture;
}

// Same pixels: a kept picture is copied texel for texel, without blending.
void CopyKept(SdlRenderer::Impl& m, SDL_Texture* texture) {
  SDL_RenderSetClipRect(m.renderer, nullptr);
  SDL_RenderCopy(m.renderer, texture, nullptr, nullptr);
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace

void SdlRenderer::Render(const DrawList& list) {
  auto& m = *impl_;
  m.drewLast = true;
  if (!m.skipUnchanged) {
    if (m.target) SDL_SetRenderTarget(m.renderer, m.target);
    Clear(m, list.clearColor);
    DrawItems(m, list, 0, list.items.size());
  } else {
    const size_t n = list.items.size();
    const size_t same = m.lastValid ? SamePrefix(list, m.lastList) : 0;
    if (m.lastValid && same == n && same == m.lastList.items.size() && Same(list.clearColor, m.lastList.clearColor)) {
      m.drewLast = false;
      return;
    }
    // The leading items that did not change are kept drawn in a picture of their own, redrawn
    // only when one of them changes.
    if (m.prefixItems > same) m.prefixItems = 0;
    if (m.prefixItems == 0 && same > 0 && m.target && KeptPicture(m, m.prefix) &&
        SDL_SetRenderTarget(m.renderer, m.prefix) == 0) {
      Clear(m, list.clearColor);
      DrawItems(m, list, 0, same);
      m.prefixItems = same;
    }
    // Further items that did not change (cell pieces, roads that stayed) go in a layer over a
    // copy of that, as long as nothing drawn over the layer reaches a kept item after it.
    m.itemBounds.resize(n);
    for (size_t i = 0; i < n; ++i) m.itemBounds[i] = ItemBounds(list.items[i], m.width, m.height);
    const glm::vec2 o = Screen::WorldToScreen({0, 0}), e = Screen::WorldToScreen({100, 100});
    const glm::vec4 mapping(o.x, o.y, e.x, e.y);
    static thread_local std::vector<char> mask;
    bool layerHolds = false;
    if (m.layerItems > 0 && mapping == m.layerMapping && m.layerList.items.size() == n && m.layerMask.size() == n &&
        Same(list.clearColor, m.layerList.clearColor)) {
      const size_t kept = PickLayer(
          m, n, [&](size_t i) { return m.layerMask[i] && Same(list.items[i], m.layerList.items[i]); }, mask);
      layerHolds = kept == m.layerItems;
    }
    if (!layerHolds) m.layerItems = 0;
    // Drawn anew when it no longer holds, or when noticeably more would stay than it keeps
    // (after a path grew, say, the items behind it keep their places again a frame later).
    const size_t lastN = m.lastValid && Same(list.clearColor, m.lastList.clearColor) ? m.lastList.items.size() : 0;
    const size_t could = PickLayer(
        m, n, [&](size_t i) { return i < m.prefixItems || (i < lastN && Same(list.items[i], m.lastList.items[i])); },
        mask);
    const bool redraw = layerHolds ? could > m.layerItems + m.layerItems / 8 + 4 : could > m.prefixItems;
    if (redraw && m.target && KeptPicture(m, m.layer) && SDL_SetRenderTarget(m.renderer, m.layer) == 0) {
      if (m.prefixItems > 0)
        CopyKept(m, m.prefix);
      else
        Clear(m, list.clearColor);
      DrawItems(m, list, m.prefixItems, n, &mask, true);
      m.layerList = list;
      m.layerMask = mask;
      m.layerMapping = mapping;
      m.layerItems = could;
    }
    if (m.target) SDL_SetRenderTarget(m.renderer, m.target);
    if (m.layerItems > 0) {
      CopyKept(m, m.layer);
      DrawItems(m, list, 0, n, &m.layerMask, false);
    } else if (m.prefixItems > 0) {
      CopyKept(m, m.prefix);
      DrawItems(m, list, m.prefixItems, n);
    } else {
      Clear(m, list.clearColor);
      DrawItems(m, list, 0, n);
    }
    m.cachedItems = m.layerItems > 0 ? m.layerItems : m.prefixItems;
    m.lastList = list;
    m.lastValid = true;
  }
  {
    SystemAllocations system;  // a GPU driver allocates for itself when the batch goes out
    SDL_RenderFlush(m.renderer);
  }
  m.text->EndFrame();
  ++m.frames;
}

}  // namespace eng::sdl
