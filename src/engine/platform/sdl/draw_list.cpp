// SdlRenderer::Render: meshes through SDL_RenderGeometry, text as tinted line quads,
// clip rectangles mapped from world units to pixels through eng::Screen; for the window, only
// the places whose picture changed are drawn again.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/log.h"
#include "engine/ports/memory.h"
#include "engine/platform/sdl/leak_check.h"
#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/screen.h"

namespace eng::sdl {

namespace {

// lround of v * 255 (clamped), without the library call: the fraction of a float in 0..255 is
// exact, so this rounds every value as lround does.
Uint8 ColourByte(float v) {
  const float x = std::clamp(v, 0.f, 1.f) * 255.f;
  if (!(x >= 0.f)) return 0;  // NaN, as lround's answer cast was
  const int whole = static_cast<int>(x);
  return static_cast<Uint8>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}
SDL_Color ToSdl(const Color& c) { return {ColourByte(c.r), ColourByte(c.g), ColourByte(c.b), ColourByte(c.a)}; }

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

// Whether p comes before q in a fixed order of points, so that an edge is always cut from the
// same end and two triangles sharing it get the same point bit for bit.
bool Before(const SDL_Vertex& p, const SDL_Vertex& q) {
  if (p.position.x != q.position.x) return p.position.x < q.position.x;
  if (p.position.y != q.position.y) return p.position.y < q.position.y;
  if (p.tex_coord.x != q.tex_coord.x) return p.tex_coord.x < q.tex_coord.x;
  return p.tex_coord.y < q.tex_coord.y;
}

// The point where edge a-b crosses the line `axis` = at (axis 0: x, 1: y), exactly on it.
SDL_Vertex Cut(const SDL_Vertex& a, const SDL_Vertex& b, int axis, float at) {
  const SDL_Vertex& p = Before(a, b) ? a : b;
  const SDL_Vertex& q = Before(a, b) ? b : a;
  const float pa = axis == 0 ? p.position.x : p.position.y, qa = axis == 0 ? q.position.x : q.position.y;
  const float t = (at - pa) / (qa - pa);
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  auto mixc = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
  SDL_Vertex v{{mix(p.position.x, q.position.x), mix(p.position.y, q.position.y)},
               {mixc(p.color.r, q.color.r), mixc(p.color.g, q.color.g), mixc(p.color.b, q.color.b),
                mixc(p.color.a, q.color.a)},
               {mix(p.tex_coord.x, q.tex_coord.x), mix(p.tex_coord.y, q.tex_coord.y)}};
  (axis == 0 ? v.position.x : v.position.y) = at;
  return v;
}

// Appends the triangles (indexed, or three vertices each without indices) cut to the box
// [x0, x1] x [y0, y1] as a plain triangle list (Sutherland-Hodgman, one side at a time,
// fanned back into triangles). Triangles inside go out unchanged; new corners fall exactly on
// the box, so the pieces of neighbouring boxes meet without gaps.
void ClipTriangles(const SDL_Vertex* in, const int* indices, int count, const SDL_FRect& box,
                   std::vector<SDL_Vertex>& out) {
  const float lo[2] = {box.x, box.y}, hi[2] = {box.x + box.w, box.y + box.h};
  SDL_Vertex poly[10], next[10];
  // A quad as Image lays it out (0-1-2, 0-2-3) is cut whole: an upright one stays two triangles.
  const bool quad = count == 6 && indices && indices[0] == 0 && indices[1] == 1 && indices[2] == 2 &&
                    indices[3] == 0 && indices[4] == 2 && indices[5] == 3;
  for (int t = 0; t + 2 < count; t += quad ? 6 : 3) {
    int size = quad ? 4 : 3;
    for (int k = 0; k < size; ++k) poly[k] = quad ? in[k] : in[indices ? indices[t + k] : t + k];
    bool inside = true, outside = false;
    for (int axis = 0; axis < 2; ++axis) {
      int below = 0, above = 0;
      for (int k = 0; k < size; ++k) {
        const float c = axis == 0 ? poly[k].position.x : poly[k].position.y;
        below += c < lo[axis];
        above += c > hi[axis];
      }
      inside = inside && below == 0 && above == 0;
      outside = outside || below == size || above == size;
    }
    if (outside) continue;
    if (!inside) {
      for (int side = 0; side < 4 && size >= 3; ++side) {
        const int axis = side / 2;
        const bool low = side % 2 == 0;
        const float at = low ? lo[axis] : hi[axis];
        auto keeps = [&](const SDL_Vertex& v) {
          const float c = axis == 0 ? v.position.x : v.position.y;
          return low ? c >= at : c <= at;
        };
        int n = 0;
        for (int i = 0; i < size; ++i) {
          const SDL_Vertex& a = poly[i];
          const SDL_Vertex& b = poly[(i + 1) % size];
          if (keeps(a)) next[n++] = a;
          if (keeps(a) != keeps(b)) next[n++] = Cut(a, b, axis, at);
        }
        std::copy(next, next + n, poly);
        size = n;
      }
    }
    for (int i = 1; i + 1 < size; ++i) {
      out.push_back(poly[0]);
      out.push_back(poly[i]);
      out.push_back(poly[i + 1]);
    }
  }
}

// SDL's software rasteriser drops parts of triangles that reach past the target, so
// triangles that cross its edges are clipped here first.
void ClipToTarget(const std::vector<SDL_Vertex>& in, const int* indices, int count, float w, float h,
                  std::vector<SDL_Vertex>& out) {
  out.clear();
  ClipTriangles(in.data(), indices, count, SDL_FRect{0, 0, w, h}, out);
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

// The mesh's vertices in pixels, with texture coordinates into its texture (the atlas, for
// sprites), into m.vertices. False when there is nothing to draw; *texture is null for solid
// colours. *opaque (when asked) says whether the mesh may be drawn without blending.
bool MeshToScreen(SdlRenderer::Impl& m, const DrawMesh& mesh, SDL_Texture** texture, bool* opaque = nullptr) {
  *texture = nullptr;
  if (mesh.vertices.empty()) return false;
  float u0 = 0, v0 = 0, du = 1, dv = 1;  // the picture's place in its texture
  bool solid = true;  // every texel it can read is opaque
  if (!mesh.texture.empty()) {
    const TextureCache::Entry& e = m.textures->Get(mesh.texture);
    if (!e.texture) return false;  // logged once by the cache
    *texture = e.texture;
    u0 = e.u0, v0 = e.v0, du = e.u1 - e.u0, dv = e.v1 - e.v0;
    solid = opaque && m.opaqueWithoutBlending && m.textures->WhollyOpaque(e);
  }
  const int n = static_cast<int>(mesh.vertices.size());
  for (int i : mesh.indices)
    if (i < 0 || i >= n) {
      ReportOnce("index:" + mesh.texture, "mesh '" + mesh.texture + "' has an index out of range; not drawn");
      return false;
    }
  m.vertices.resize(mesh.vertices.size());
  Uint8 alpha = 255;
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    glm::vec2 p = Screen::WorldToScreen(v.pos);
    m.vertices[i] = {{p.x, p.y}, ToSdl(v.color), {u0 + v.uv.x * du, v0 + v.uv.y * dv}};
    alpha &= m.vertices[i].color.a;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (opaque) {
    // Opaque texels at full alpha give the same pixels blended or not (source times one plus
    // destination times zero), so the blend is left out where it saves the rasteriser work:
    // pieces big enough that a draw call of their own costs less than the blending.
    constexpr float kLeastPixels = 64 * 64;
    *opaque = m.opaqueWithoutBlending && solid && alpha == 255 && (hi.x - lo.x) * (hi.y - lo.y) >= kLeastPixels;
  }
  return true;
}

// Consecutive meshes over one texture go out as one draw call.
void AddToBatch(SdlRenderer::Impl& m, SDL_Texture* texture, const SDL_Vertex* vertices, int n, const int* indices,
                int count, bool opaque = false) {
  if (texture != m.batchTexture || opaque != m.batchOpaque) m.FlushBatch();
  m.batchTexture = texture;
  m.batchOpaque = opaque;
  const int base = static_cast<int>(m.batchVertices.size());
  m.batchVertices.insert(m.batchVertices.end(), vertices, vertices + n);
  if (!indices)
    for (int i = 0; i < n; ++i) m.batchIndices.push_back(base + i);
  else
    for (int k = 0; k < count; ++k) m.batchIndices.push_back(base + indices[k]);
}

void DrawMeshItem(SdlRenderer::Impl& m, const DrawMesh& mesh) {
  if (m.surface && !mesh.texture.empty()) {
    const TextureCache::Entry& e = m.textures->Get(mesh.texture);
    if (e.texture && DrawTurnedQuad(m, mesh, e.texture, e)) return;
  }
  SDL_Texture* texture = nullptr;
  bool opaque = false;
  if (!MeshToScreen(m, mesh, &texture, m.surface ? nullptr : &opaque)) return;
  int n = static_cast<int>(mesh.vertices.size());
  if (!m.surface) {
    AddToBatch(m, texture, m.vertices.data(), n, mesh.indices.empty() ? nullptr : mesh.indices.data(),
               static_cast<int>(mesh.indices.size()), opaque);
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
    // The blend mode goes with each call SDL queues, so it is set for this one and put back.
    if (batchOpaque) {
      if (batchTexture)
        SDL_SetTextureBlendMode(batchTexture, SDL_BLENDMODE_NONE);
      else
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    }
    if (SDL_RenderGeometry(renderer, batchTexture, batchVertices.data(), static_cast<int>(batchVertices.size()),
                           batchIndices.data(), static_cast<int>(batchIndices.size())) != 0)
      ReportOnce("batch", std::string("a batch of meshes was not drawn: ") + SDL_GetError());
    if (batchOpaque) {
      if (batchTexture)
        SDL_SetTextureBlendMode(batchTexture, SDL_BLENDMODE_BLEND);
      else
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    ++drawCalls;
    if (batchOpaque) ++opaqueCalls;
  }
  batchVertices.clear();
  batchIndices.clear();
  batchTexture = nullptr;
  batchOpaque = false;
}

namespace {

glm::vec2 Rotate(glm::vec2 p, glm::vec2 centre, float cosA, float sinA) {
  glm::vec2 d = p - centre;
  return centre + glm::vec2(d.x * cosA - d.y * sinA, d.x * sinA + d.y * cosA);
}

// Calls emit(line texture, its four corners in pixels) for each line of a text, as drawn.
template <typename Emit>
void TextQuads(SdlRenderer::Impl& m, const DrawText& t, Emit emit) {
  if (t.text.empty() || t.color.a <= 0.f) return;
  const float scale = Screen::scale();
  const int px = std::clamp(static_cast<int>(std::lround(t.fontSize * scale)), 1, 1024);
  const int wrapPx = t.wrap && t.rect.width > 0 ? std::max(1, static_cast<int>(std::floor(t.rect.width * scale))) : 0;
  // Breaks chosen at the reference size stay where they are at any window size.
  const bool fixedBreaks = wrapPx > 0 && t.breakFontSize > 0.f && t.breakWidth > 0.f;
  const TextLayout* layout =
      m.text->Layout(t.text, t.font, px, wrapPx, t.lineSpacing,
                     fixedBreaks ? std::clamp(static_cast<int>(std::lround(t.breakFontSize)), 1, 1024) : 0,
                     fixedBreaks ? std::max(1, static_cast<int>(std::floor(t.breakWidth))) : 0);
  if (!layout || layout->lines.empty()) return;

  const float blockH = layout->height / scale;
  float top = t.alignV == TextAlignV::Top      ? t.rect.y + t.rect.height
              : t.alignV == TextAlignV::Bottom ? t.rect.y + blockH
                                               : t.rect.center().y + blockH * 0.5f;
  const bool rotated = std::abs(t.rotationZ) > 1e-4f;
  const float rad = t.rotationZ * 3.14159265358979f / 180.f;
  const float cosA = std::cos(rad), sinA = std::sin(rad);
  const glm::vec2 centre = t.rect.center();
  const SDL_Color col = ToSdl(t.color);

  for (size_t i = 0; i < layout->lines.size(); ++i) {
    const LineTexture* line = m.text->Line(*layout, i, t.font, px);
    if (!line) continue;
    const float k = line->scale;  // drawn pixels a texel (1 but where a size step is drawn smaller)
    const float lineTop = top - static_cast<float>(i * layout->lineSkip) / scale;
    const float w = line->width * k / scale;
    float x = t.alignH == TextAlignH::Left    ? t.rect.x
              : t.alignH == TextAlignH::Right ? t.rect.x + t.rect.width - w
                                              : centre.x - w * 0.5f;
    const float y = lineTop + (line->ascent * k - layout->ascent) / scale;  // texture top
    // A line of its own is one quad; a line from the atlas a quad an image, each where the
    // line's own texture would have it.
    const GlyphQuad whole{line->texture, 0, 0, 0, line->width, line->height, 0, 0};
    const size_t quads = line->texture ? 1 : line->quads.size();
    const glm::vec2 origin = Screen::WorldToScreen({x, y});
    // Whole pixels keep unrotated text one texel per pixel, so it stays sharp.
    const float ox = std::round(origin.x), oy = std::round(origin.y);
    for (size_t q = 0; q < quads; ++q) {
      const GlyphQuad& g = line->texture ? whole : line->quads[q];
      const float gx = g.x * k, gy = g.y * k, gw = g.w * k, gh = g.h * k;
      SDL_Vertex v[4];
      if (rotated) {
        const float cx = x + gx / scale, cy = y - gy / scale, cw = gw / scale, ch = gh / scale;
        glm::vec2 corners[4] = {{cx, cy}, {cx + cw, cy}, {cx + cw, cy - ch}, {cx, cy - ch}};
        for (int c = 0; c < 4; ++c) {
          glm::vec2 p = Screen::WorldToScreen(Rotate(corners[c], centre, cosA, sinA));
          v[c].position = {p.x, p.y};
        }
      } else {
        const float px0 = ox + gx, py0 = oy + gy;
        v[0].position = {px0, py0};
        v[1].position = {px0 + gw, py0};
        v[2].position = {px0 + gw, py0 + gh};
        v[3].position = {px0, py0 + gh};
      }
      // The tint rides on the vertex colours: SDL's software geometry path ignores texture colour mods.
      float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
      if (g.side > 0) {
        const float side = static_cast<float>(g.side);
        u0 = static_cast<float>(g.u) / side;
        u1 = static_cast<float>(g.u + g.w) / side;
        v0 = static_cast<float>(g.v) / side;
        v1 = static_cast<float>(g.v + g.h) / side;
      }
      const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
      for (int c = 0; c < 4; ++c) {
        v[c].color = col;
        v[c].tex_coord = uv[c];
      }
      emit(g.texture, v);
    }
  }
}

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

void DrawTextItem(SdlRenderer::Impl& m, const DrawText& t) {
  // Quads from one atlas page go out together.
  TextQuads(m, t, [&m](SDL_Texture* texture, const SDL_Vertex* v) { AddToBatch(m, texture, v, 4, kQuadIndices, 6); });
}

}  // namespace

namespace {

bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool Same(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Colours reach the GPU as bytes: two that give the same bytes draw the same pixels (a fade
// slower than a step of 1/255 a frame leaves most frames unchanged).
bool SameShade(const Color& a, const Color& b) {
  const SDL_Color x = ToSdl(a), y = ToSdl(b);
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// With `colours` false, whether two items cover the same pixels in the same way, whatever
// their colours.
bool Same(const DrawMesh& a, const DrawMesh& b, bool colours = true) {
  if (a.texture != b.texture || a.indices != b.indices || a.vertices.size() != b.vertices.size()) return false;
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    const Vertex &u = a.vertices[i], &v = b.vertices[i];
    if (u.pos != v.pos || u.uv != v.uv || (colours && !SameShade(u.color, v.color))) return false;
  }
  return true;
}

bool Same(const DrawText& a, const DrawText& b, bool colours = true) {
  return a.text == b.text && a.font == b.font && a.fontSize == b.fontSize && (!colours || SameShade(a.color, b.color)) &&
         Same(a.rect, b.rect) && a.rotationZ == b.rotationZ && a.alignH == b.alignH && a.alignV == b.alignV &&
         a.wrap == b.wrap && a.lineSpacing == b.lineSpacing && a.breakFontSize == b.breakFontSize &&
         a.breakWidth == b.breakWidth;
}

bool Same(const DrawItem& x, const DrawItem& y, bool colours = true) {
  if (x.clip.has_value() != y.clip.has_value() || (x.clip && !Same(*x.clip, *y.clip))) return false;
  if (x.what.index() != y.what.index()) return false;
  if (auto* mesh = std::get_if<DrawMesh>(&x.what)) return Same(*mesh, std::get<DrawMesh>(y.what), colours);
  return Same(std::get<DrawText>(x.what), std::get<DrawText>(y.what), colours);
}

void Clear(SdlRenderer::Impl& m, const Color& color) {
  const SDL_Color clear = ToSdl(color);
  SDL_RenderSetClipRect(m.renderer, nullptr);
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m.renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(m.renderer);
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
}

// Draws the items from..to, each whole (inside its clip).
void DrawItems(SdlRenderer::Impl& m, const DrawList& list, size_t from, size_t to) {
  std::optional<SDL_Rect> activeClip;
  for (size_t i = from; i < to; ++i) {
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
    else
      DrawTextItem(m, std::get<DrawText>(item.what));
  }
  m.FlushBatch();
  SDL_RenderSetClipRect(m.renderer, nullptr);
}

// The pixels an item can touch, with a pixel to spare, inside its clip and the target (empty
// when it draws nothing). A text counts as the lines it draws.
SDL_Rect ItemBounds(SdlRenderer::Impl& m, const DrawItem& item) {
  glm::vec2 lo(1e30f), hi(-1e30f);
  if (auto* mesh = std::get_if<DrawMesh>(&item.what)) {
    for (const Vertex& v : mesh->vertices) {
      const glm::vec2 p = Screen::WorldToScreen(v.pos);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  } else {
    TextQuads(m, std::get<DrawText>(item.what), [&](SDL_Texture*, const SDL_Vertex* v) {
      for (int k = 0; k < 4; ++k) {
        lo = glm::min(lo, glm::vec2(v[k].position.x, v[k].position.y));
        hi = glm::max(hi, glm::vec2(v[k].position.x, v[k].position.y));
      }
    });
  }
  if (lo.x > hi.x) return {0, 0, 0, 0};
  const float x0 = std::max(0.f, std::floor(lo.x) - 1), y0 = std::max(0.f, std::floor(lo.y) - 1);
  const float x1 = std::min(static_cast<float>(m.width), std::ceil(hi.x) + 1);
  const float y1 = std::min(static_cast<float>(m.height), std::ceil(hi.y) + 1);
  if (!(x1 > x0 && y1 > y0)) return {0, 0, 0, 0};
  SDL_Rect box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  if (item.clip) {
    const std::optional<SDL_Rect> clip = PixelClip(*item.clip, m.width, m.height);
    SDL_Rect both{0, 0, 0, 0};
    if (!clip || !SDL_IntersectRect(&box, &*clip, &both)) return {0, 0, 0, 0};
    box = both;
  }
  return box;
}

constexpr int kDirtyCell = 8;  // pixels a side of a cell of the grid dirty places are joined on
constexpr int kBucket = 64;    // pixels a side of a bucket of dirty rectangles

// A place whose picture may change this frame (clipped to the target).
void AddDirty(SdlRenderer::Impl& m, const SDL_Rect& b) {
  const SDL_Rect target{0, 0, m.width, m.height};
  SDL_Rect r;
  if (b.w > 0 && b.h > 0 && SDL_IntersectRect(&b, &target, &r)) m.dirtyRects.push_back(r);
}

// Items that may be one drawn again with other values: the pairing only decides how much is
// redrawn, never whether the picture is right.
bool SameKind(const DrawItem& a, const DrawItem& b) {
  if (a.what.index() != b.what.index() || a.clip.has_value() != b.clip.has_value()) return false;
  if (auto* x = std::get_if<DrawMesh>(&a.what)) {
    const DrawMesh& y = std::get<DrawMesh>(b.what);
    return x->texture == y.texture && x->vertices.size() == y.vertices.size();
  }
  return std::get<DrawText>(a.what).font == std::get<DrawText>(b.what).font;
}

// A sprite quad as the pixels see it: upright or turned by quarters on the screen, its
// picture's texel under a pixel known (for which pixels it changes and which it hides).
struct SpriteQuad {
  const TextureCache::Entry* entry = nullptr;
  glm::vec2 p0{0}, a{0}, b{0};  // the corners are p0, p0 + a, p0 + a + b, p0 + b
  float det = 0;
  glm::vec2 uv0{0}, du{0}, dv{0};
  glm::vec2 lo{0}, hi{0};
  bool opaque = false;  // full alpha at every corner: hides what is under its opaque texels
};

bool AsSpriteQuad(SdlRenderer::Impl& m, const DrawItem& item, SpriteQuad* q) {
  const auto* mesh = std::get_if<DrawMesh>(&item.what);
  if (!mesh || mesh->texture.empty() || item.clip || mesh->vertices.size() != 4 || mesh->indices.size() != 6 ||
      !std::equal(mesh->indices.begin(), mesh->indices.end(), kQuadIndices))
    return false;
  const TextureCache::Entry& e = m.textures->Get(mesh->texture);
  if (!e.inAtlas) return false;
  glm::vec2 p[4];
  for (int k = 0; k < 4; ++k) p[k] = Screen::WorldToScreen(mesh->vertices[k].pos);
  q->a = p[1] - p[0];
  q->b = p[3] - p[0];
  constexpr float kEps = 1e-3f;
  const bool upright = std::abs(q->a.y) < kEps && std::abs(q->b.x) < kEps;
  const bool turned = std::abs(q->a.x) < kEps && std::abs(q->b.y) < kEps;
  q->det = q->a.x * q->b.y - q->a.y * q->b.x;
  if (!(upright || turned) || glm::length(p[2] - (p[0] + q->a + q->b)) > kEps || std::abs(q->det) < kEps) return false;
  q->entry = &e;
  q->p0 = p[0];
  q->lo = glm::min(p[0], p[2]);
  q->hi = glm::max(p[0], p[2]);
  q->uv0 = mesh->vertices[0].uv;
  q->du = mesh->vertices[1].uv - q->uv0;
  q->dv = mesh->vertices[3].uv - q->uv0;
  q->opaque = true;
  for (const Vertex& v : mesh->vertices) q->opaque = q->opaque && ToSdl(v.color).a == 255;
  return true;
}

// The texels filtering reads at the centre of pixel (x, y), with a little to spare for rounding.
struct Footprint {
  int x0, y0, x1, y1;
};
Footprint TexelsAt(const SpriteQuad& q, int x, int y) {
  const glm::vec2 d = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - q.p0;
  const float s = (d.x * q.b.y - d.y * q.b.x) / q.det, t = (q.a.x * d.y - q.a.y * d.x) / q.det;
  const glm::vec2 uv = q.uv0 + s * q.du + t * q.dv;
  const float tx = uv.x * static_cast<float>(q.entry->width) - 0.5f;
  const float ty = uv.y * static_cast<float>(q.entry->height) - 0.5f;
  constexpr float kSpare = 0.01f;
  return {static_cast<int>(std::floor(tx - kSpare)), static_cast<int>(std::floor(ty - kSpare)),
          static_cast<int>(std::floor(tx + kSpare)) + 1, static_cast<int>(std::floor(ty + kSpare)) + 1};
}

// Mixes the geometry of a sprite quad (not its colours) into a hash.
void HashQuad(uint64_t& h, const SpriteQuad& q) {
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
  mix(reinterpret_cast<uintptr_t>(q.entry));
  const float values[] = {q.p0.x, q.p0.y, q.a.x, q.a.y, q.b.x, q.b.y, q.uv0.x, q.uv0.y, q.du.x, q.du.y, q.dv.x, q.dv.y};
  for (float v : values) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    mix(bits);
  }
  mix(q.opaque);
}

// Marks the cells an item may touch: its bounds, or for a mesh of several triangles (particles)
// the bounds of each.
void MarkItem(SdlRenderer::Impl& m, const DrawItem& item, const SDL_Rect& bounds) {
  const auto* mesh = std::get_if<DrawMesh>(&item.what);
  if (bounds.w <= 0 || bounds.h <= 0) return;
  if (!mesh || mesh->vertices.size() <= 4 || mesh->indices.size() < 6) {
    AddDirty(m, bounds);
    return;
  }
  const auto& ix = mesh->indices;
  for (size_t t = 0; t + 2 < ix.size();) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    // A quad (b, b+1, b+2, b, b+2, b+3) marks its bounds once: its two triangles' bounds share
    // cells, so the joining would put them together anyway (turned, a few pixels more).
    const size_t corners = t + 5 < ix.size() && ix[t + 1] == ix[t] + 1 && ix[t + 2] == ix[t] + 2 &&
                                   ix[t + 3] == ix[t] && ix[t + 4] == ix[t] + 2 && ix[t + 5] == ix[t] + 3
                               ? 4
                               : 3;
    for (size_t c = 0; c < corners; ++c) {
      const int v = corners == 4 ? ix[t] + static_cast<int>(c) : ix[t + c];
      if (v < 0 || v >= static_cast<int>(mesh->vertices.size())) return AddDirty(m, bounds);
      const glm::vec2 p = Screen::WorldToScreen(mesh->vertices[v].pos);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    SDL_Rect box{static_cast<int>(std::floor(lo.x)) - 1, static_cast<int>(std::floor(lo.y)) - 1, 0, 0};
    box.w = static_cast<int>(std::ceil(hi.x)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(hi.y)) + 1 - box.y;
    SDL_Rect inside;
    if (SDL_IntersectRect(&box, &bounds, &inside)) AddDirty(m, inside);
    t += corners == 4 ? 6 : 3;
  }
}

// Marks every place whose picture may differ between m.lastList and `list` (same screen
// mapping and clear colour). The two lists are paired in order; a pixel that no unpaired item
// and no item changed from its pair reaches is covered by the same items in the same order in
// both, so it keeps its colour. A change is also left out where unchanged sprites after it (in
// both lists) paint over it opaque: nothing before them shows there.
void MarkChanges(SdlRenderer::Impl& m, const DrawList& list) {
  const auto& now = list.items;
  const auto& old = m.lastList.items;
  struct Pair {
    int now, old;  // -1: none
    bool equal;
  };
  static thread_local std::vector<Pair> pairs;
  pairs.clear();
  constexpr size_t kLookAhead = 16;  // items inserted or removed in one place that are still paired up
  size_t i = 0, j = 0;
  while (i < now.size() && j < old.size()) {
    if (i == j ? m.unchangedAt[i] != 0 : Same(now[i], old[j])) {
      pairs.push_back({static_cast<int>(i++), static_cast<int>(j++), true});
      continue;
    }
    if (!m.pairedInPlace && !SameKind(now[i], old[j])) {
      bool resynced = false;
      for (size_t d = 1; d <= kLookAhead && !resynced; ++d) {
        if (i + d < now.size() && SameKind(now[i + d], old[j])) {
          for (size_t k = i; k < i + d; ++k) pairs.push_back({static_cast<int>(k), -1, false});
          i += d;
          resynced = true;
        } else if (j + d < old.size() && SameKind(now[i], old[j + d])) {
          for (size_t k = j; k < j + d; ++k) pairs.push_back({-1, static_cast<int>(k), false});
          j += d;
          resynced = true;
        }
      }
      if (resynced) continue;
    }
    pairs.push_back({static_cast<int>(i++), static_cast<int>(j++), false});
  }
  for (; i < now.size(); ++i) pairs.push_back({static_cast<int>(i), -1, false});
  for (; j < old.size(); ++j) pairs.push_back({-1, static_cast<int>(j), false});

  constexpr size_t kHiderLookAhead = 12;
  constexpr int kMostPixels = 1024;  // bigger changes are seldom hidden, and costly to look through
  static thread_local std::vector<SpriteQuad> hiders;
  // The cells one version of a changed item reaches that no unchanged sprite after it hides.
  auto mark = [&](size_t q, const DrawItem& item, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    hiders.clear();
    if (r.w * r.h <= kMostPixels)
      for (size_t k = q + 1; k < pairs.size() && k <= q + kHiderLookAhead; ++k) {
        if (!pairs[k].equal || !SDL_HasIntersection(&m.itemBounds[pairs[k].now], &r)) continue;
        SpriteQuad h;
        if (AsSpriteQuad(m, now[pairs[k].now], &h) && h.opaque) hiders.push_back(h);
      }
    if (hiders.empty()) return MarkItem(m, item, r);
    SpriteQuad self;
    const bool sprite = AsSpriteQuad(m, item, &self);
    uint64_t key = 0xcbf29ce484222325ull;
    if (sprite) {
      HashQuad(key, self);
    } else {
      key ^= (static_cast<uint64_t>(r.x) << 48) ^ (static_cast<uint64_t>(r.y) << 32) ^ (static_cast<uint64_t>(r.w) << 16) ^
             static_cast<uint64_t>(r.h);
      key *= 0x100000001b3ull;
    }
    for (const SpriteQuad& h : hiders) HashQuad(key, h);
    auto [at, fresh] = m.hiddenCache.try_emplace(key);
    SDL_Rect& shown = at->second;  // the bounds of the pixels left to redraw
    if (fresh) {
      int x0 = r.x + r.w, y0 = r.y + r.h, x1 = r.x - 1, y1 = r.y - 1;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
          if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;  // already in
          const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
          if (sprite) {
            // Where the sprite's own texels are clear it changes nothing.
            if (cx < self.lo.x || cx > self.hi.x || cy < self.lo.y || cy > self.hi.y) continue;
            const Footprint f = TexelsAt(self, x, y);
            if (!m.textures->Visible(*self.entry, f.x0, f.y0, f.x1, f.y1)) continue;
          }
          bool hidden = false;
          for (const SpriteQuad& h : hiders) {
            if (!(cx > h.lo.x && cx < h.hi.x && cy > h.lo.y && cy < h.hi.y)) continue;
            const Footprint f = TexelsAt(h, x, y);
            if ((hidden = m.textures->Opaque(*h.entry, f.x0, f.y0, f.x1, f.y1))) break;
          }
          if (hidden) continue;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
      shown = x1 >= x0 ? SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1} : SDL_Rect{0, 0, 0, 0};
    }
    AddDirty(m, shown);
    if (m.hiddenCache.size() > 8192) m.hiddenCache.clear();
  };
  for (size_t q = 0; q < pairs.size(); ++q) {
    const Pair& p = pairs[q];
    if (p.equal) continue;
    if (p.now >= 0) mark(q, now[p.now], m.itemBounds[p.now]);
    // An item that only changed colour reaches the same pixels as before.
    if (p.old >= 0 && !(p.now >= 0 && Same(now[p.now], old[p.old], false))) mark(q, old[p.old], m.lastBounds[p.old]);
  }
}

// Joins the dirty places into disjoint rectangles: places that share a cell of the grid go
// into their common bounds, until none do. Few rectangles cost the rasteriser less than a
// tight fit (each cuts the items it crosses into more triangles), and pixels are cheap.
// Buckets them by the parts of the target they reach; returns the pixels they cover.
long long BuildDirtyRects(SdlRenderer::Impl& m) {
  const int cols = (m.width + kDirtyCell - 1) / kDirtyCell, rows = (m.height + kDirtyCell - 1) / kDirtyCell;
  static thread_local std::vector<int> owner, parent;
  static thread_local std::vector<SDL_Rect> joined;
  for (bool merged = true; merged && m.dirtyRects.size() > 1;) {
    merged = false;
    owner.assign(static_cast<size_t>(cols) * rows, -1);
    parent.resize(m.dirtyRects.size());
    for (size_t k = 0; k < parent.size(); ++k) parent[k] = static_cast<int>(k);
    auto root = [&](int k) {
      while (parent[k] != k) k = parent[k] = parent[parent[k]];
      return k;
    };
    for (size_t k = 0; k < m.dirtyRects.size(); ++k) {
      const SDL_Rect& d = m.dirtyRects[k];
      for (int r = d.y / kDirtyCell; r <= (d.y + d.h - 1) / kDirtyCell; ++r)
        for (int c = d.x / kDirtyCell; c <= (d.x + d.w - 1) / kDirtyCell; ++c) {
          int& o = owner[static_cast<size_t>(r) * cols + c];
          if (o < 0) {
            o = static_cast<int>(k);
          } else if (const int a = root(o), b = root(static_cast<int>(k)); a != b) {
            parent[b] = a;
            merged = true;
          }
        }
    }
    if (!merged) break;
    joined.clear();
    static thread_local std::vector<int> slot;
    slot.assign(m.dirtyRects.size(), -1);
    for (size_t k = 0; k < m.dirtyRects.size(); ++k) {
      const int a = root(static_cast<int>(k));
      if (slot[a] < 0) {
        slot[a] = static_cast<int>(joined.size());
        joined.push_back(m.dirtyRects[k]);
      } else {
        SDL_Rect& j = joined[slot[a]];
        SDL_UnionRect(&j, &m.dirtyRects[k], &j);
      }
    }
    m.dirtyRects.swap(joined);
  }
  const int bx = (m.width + kBucket - 1) / kBucket, by = (m.height + kBucket - 1) / kBucket;
  m.rectBuckets.resize(static_cast<size_t>(bx) * by);
  for (auto& bucket : m.rectBuckets) bucket.clear();
  long long pixels = 0;
  for (size_t k = 0; k < m.dirtyRects.size(); ++k) {
    const SDL_Rect& d = m.dirtyRects[k];
    pixels += static_cast<long long>(d.w) * d.h;
    for (int y = d.y / kBucket; y <= (d.y + d.h - 1) / kBucket; ++y)
      for (int x = d.x / kBucket; x <= (d.x + d.w - 1) / kBucket; ++x)
        m.rectBuckets[static_cast<size_t>(y) * bx + x].push_back(static_cast<int>(k));
  }
  m.rectStamp.assign(m.dirtyRects.size(), -1);
  return pixels;
}

// The dirty rectangles an item's bounds reach.
void RectsReached(SdlRenderer::Impl& m, const SDL_Rect& b, int stamp, std::vector<int>& out) {
  out.clear();
  const int bx = (m.width + kBucket - 1) / kBucket;
  for (int y = b.y / kBucket; y <= (b.y + b.h - 1) / kBucket; ++y)
    for (int x = b.x / kBucket; x <= (b.x + b.w - 1) / kBucket; ++x)
      for (int k : m.rectBuckets[static_cast<size_t>(y) * bx + x]) {
        if (m.rectStamp[k] == stamp) continue;
        m.rectStamp[k] = stamp;
        if (SDL_HasIntersection(&b, &m.dirtyRects[k])) out.push_back(k);
      }
}

// Redraws the dirty rectangles of the target: the kept beginning copied into them (or the
// clear colour), then every later item that reaches one, cut to it on the CPU, so the whole
// redraw goes out in a few batched calls.
void DrawChanged(SdlRenderer::Impl& m, const DrawList& list) {
  static thread_local std::vector<SDL_Vertex> quads, cut;
  static thread_local std::vector<int> quadIndices, hits;
  SDL_RenderSetClipRect(m.renderer, nullptr);
  if (m.prefixItems > 0) {
    quads.clear();
    quadIndices.clear();
    const float w = static_cast<float>(m.width), h = static_cast<float>(m.height);
    for (const SDL_Rect& d : m.dirtyRects) {
      const float x0 = static_cast<float>(d.x), y0 = static_cast<float>(d.y);
      const float x1 = x0 + static_cast<float>(d.w), y1 = y0 + static_cast<float>(d.h);
      const int base = static_cast<int>(quads.size());
      const SDL_Color white{255, 255, 255, 255};
      quads.push_back({{x0, y0}, white, {x0 / w, y0 / h}});
      quads.push_back({{x1, y0}, white, {x1 / w, y0 / h}});
      quads.push_back({{x1, y1}, white, {x1 / w, y1 / h}});
      quads.push_back({{x0, y1}, white, {x0 / w, y1 / h}});
      for (int k : kQuadIndices) quadIndices.push_back(base + k);
    }
    SDL_RenderGeometry(m.renderer, m.prefix, quads.data(), static_cast<int>(quads.size()), quadIndices.data(),
                       static_cast<int>(quadIndices.size()));
  } else {
    const SDL_Color clear = ToSdl(list.clearColor);
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m.renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRects(m.renderer, m.dirtyRects.data(), static_cast<int>(m.dirtyRects.size()));
  }
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
  m.drawnItems = 0;
  for (size_t i = m.prefixItems; i < list.items.size(); ++i) {
    const SDL_Rect& b = m.itemBounds[i];
    if (b.w <= 0 || b.h <= 0) continue;
    RectsReached(m, b, static_cast<int>(i), hits);
    if (hits.empty()) continue;
    const DrawItem& item = list.items[i];
    std::optional<SDL_Rect> clip;
    if (item.clip && !(clip = PixelClip(*item.clip, m.width, m.height))) continue;
    auto box = [&](int k) {
      SDL_Rect r = m.dirtyRects[k];
      if (clip && !SDL_IntersectRect(&m.dirtyRects[k], &*clip, &r)) return SDL_FRect{0, 0, -1, -1};
      return SDL_FRect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                       static_cast<float>(r.h)};
    };
    auto add = [&](SDL_Texture* texture, const SDL_Vertex* v, const int* indices, int count, bool opaque) {
      for (int k : hits) {
        const SDL_FRect r = box(k);
        if (r.w < 0) continue;
        cut.clear();
        ClipTriangles(v, indices, count, r, cut);
        if (!cut.empty()) AddToBatch(m, texture, cut.data(), static_cast<int>(cut.size()), nullptr, 0, opaque);
      }
    };
    ++m.drawnItems;
    if (auto* mesh = std::get_if<DrawMesh>(&item.what)) {
      SDL_Texture* texture = nullptr;
      bool opaque = false;
      if (!MeshToScreen(m, *mesh, &texture, &opaque)) continue;
      const bool indexed = !mesh->indices.empty();
      add(texture, m.vertices.data(), indexed ? mesh->indices.data() : nullptr,
          indexed ? static_cast<int>(mesh->indices.size()) : static_cast<int>(m.vertices.size()), opaque);
    } else {
      TextQuads(m, std::get<DrawText>(item.what),
                [&](SDL_Texture* texture, const SDL_Vertex* v) { add(texture, v, kQuadIndices, 6, false); });
    }
  }
  m.FlushBatch();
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

namespace {
using PhaseClock = std::chrono::steady_clock;

// Frames kept as drawn count too: a scene's first frames settle which pictures stay.
void EndTextureFrame(SdlRenderer::Impl& m) {
  if (m.textures->EndFrame()) Memory::Get().GiveBackFreed();
}
double Since(PhaseClock::time_point& at) {
  const auto now = PhaseClock::now();
  const double s = std::chrono::duration<double>(now - at).count();
  at = now;
  return s;
}
}  // namespace

void SdlRenderer::Render(const DrawList& list) {
  auto& m = *impl_;
  const auto start = PhaseClock::now();
  auto at = start;
  struct Total {
    SdlRenderer::Impl& m;
    PhaseClock::time_point start;
    ~Total() { m.phases.total += std::chrono::duration<double>(PhaseClock::now() - start).count(); }
  } total{m, start};
  // Offscreen pictures wait for the sprite sheet from their second frame, so runs draw alike.
  m.textures->Poll((m.hiddenWindow || m.surface) && m.renders > 0);
  ++m.renders;
  m.drewLast = true;
  const size_t n = list.items.size();
  const long long screen = static_cast<long long>(m.width) * m.height;
  if (!m.skipUnchanged) {
    if (m.target) SDL_SetRenderTarget(m.renderer, m.target);
    Clear(m, list.clearColor);
    DrawItems(m, list, 0, n);
    m.drawnItems = n;
    m.redrawnPixels = screen;
  } else {
    const glm::vec2 o = Screen::WorldToScreen({0, 0}), e = Screen::WorldToScreen({100, 100});
    const glm::vec4 mapping(o.x, o.y, e.x, e.y);
    if (!m.lastValid || mapping != m.lastMapping) m.hiddenCache.clear();
    const bool sameScreen = m.lastValid && mapping == m.lastMapping && Same(list.clearColor, m.lastList.clearColor);
    const size_t lastN = sameScreen ? m.lastList.items.size() : 0;
    // Items equal to last frame's in the same place; the leading run of them is `same`. Where
    // the list's marks are over the list drawn last, only the items marked changed are looked at.
    const bool marked = sameScreen && list.since != 0 && list.since == m.lastSerial && n == lastN &&
                        list.changed.size() == n;
    m.pairedInPlace = marked;
    if (marked && CheckMarks())
      for (size_t i = 0; i < n; ++i)
        if (!list.changed[i] && !Same(list.items[i], m.lastList.items[i])) {
          Log::Error("a change was not marked: item " + std::to_string(i) + " differs from the one drawn last");
          std::abort();
        }
    m.unchangedAt.assign(n, 0);
    size_t same = 0, unchanged = 0;
    for (size_t i = 0; i < n; ++i) {
      m.unchangedAt[i] = i < lastN && ((marked && !list.changed[i]) || Same(list.items[i], m.lastList.items[i]));
      unchanged += m.unchangedAt[i];
      if (same == i && m.unchangedAt[i]) ++same;
    }
    if (sameScreen && unchanged == n && n == lastN) {
      m.drewLast = false;
      m.lastSerial = list.serial;
      EndTextureFrame(m);
      return;
    }
    m.itemBounds.resize(n);
    for (size_t i = 0; i < n; ++i) m.itemBounds[i] = m.unchangedAt[i] ? m.lastBounds[i] : ItemBounds(m, list.items[i]);
    m.phases.compare += Since(at);
    auto keep = [&] {
      if (lastN == n) {
        m.lastList.clearColor = list.clearColor;
        for (size_t i = 0; i < n; ++i)
          if (!m.unchangedAt[i]) m.lastList.items[i] = list.items[i];
      } else {
        m.lastList = list;
      }
      std::swap(m.lastBounds, m.itemBounds);
      m.lastMapping = mapping;
      m.lastValid = true;
      m.lastSerial = list.serial;
    };
    // Only the places the changes reach are drawn again, on the GPU renderers (the software one
    // draws turned pictures apart); when most of the target changed, all of it is.
    bool whole = !sameScreen || !m.keepsPicture() || m.surface;
    long long redraw = 0;
    if (!whole) {
      m.dirtyRects.clear();
      MarkChanges(m, list);
      m.phases.mark += Since(at);
      if (m.dirtyRects.empty()) {
        m.drewLast = false;
        keep();
        EndTextureFrame(m);
        return;
      }
      redraw = BuildDirtyRects(m);
      m.phases.join += Since(at);
      whole = redraw * 2 > screen;
    }
    // The leading items that did not change are kept drawn in a picture of their own, redrawn
    // only when one of them changes.
    if (m.prefixItems > same) m.prefixItems = 0;
    if (m.prefixItems == 0 && same > 0 && m.keepsPicture() && KeptPicture(m, m.prefix) &&
        SDL_SetRenderTarget(m.renderer, m.prefix) == 0) {
      Clear(m, list.clearColor);
      DrawItems(m, list, 0, same);
      m.prefixItems = same;
    }
    if (m.keepsPicture()) SDL_SetRenderTarget(m.renderer, m.target);
    if (whole) {
      if (m.prefixItems > 0)
        CopyKept(m, m.prefix);
      else
        Clear(m, list.clearColor);
      DrawItems(m, list, m.prefixItems, n);
      m.drawnItems = n - m.prefixItems;
      m.redrawnPixels = screen;
    } else {
      m.redrawnPixels = redraw;
      DrawChanged(m, list);
    }
    keep();
  }
  m.phases.draw += Since(at);
  {
    SystemAllocations system;  // a GPU driver allocates for itself when the batch goes out
    SDL_RenderFlush(m.renderer);
    if (m.glFlush) {
      m.glFlush();
      ++m.driverFlushes;
    }
  }
  m.phases.flush += Since(at);
  m.text->EndFrame();
  EndTextureFrame(m);
  ++m.frames;
}

}  // namespace eng::sdl
