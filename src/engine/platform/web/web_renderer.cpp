// WebRenderer: meshes batched by texture into one draw call per run, text as one texture per
// (text, font, pixel size, wrap width) drawn by the page's canvas 2D and tinted by vertex colour,
// clips as scissor rectangles. A frame whose list equals the last one draws nothing (the canvas
// keeps its picture); otherwise only the places of the items that changed are drawn again (their
// old and new bounds, joined into a few rectangles), each cleared and redrawn through a scissor.
#include "engine/platform/web/web_renderer.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>

#include "base/sprite_sheet.h"
#include "engine/images.h"
#include "engine/log.h"
#include "engine/platform/web/web_images.h"
#include "engine/platform/web/web_text.h"
#include "engine/resources.h"
#include "engine/screen.h"

namespace eng::web {

namespace {

constexpr const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uSize;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
})";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTex, vUv) * vColor; })";

struct GpuVertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // top-left origin, exclusive ends
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  void Add(const PixelRect& o) {
    if (o.empty()) return;
    if (empty()) {
      *this = o;
      return;
    }
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
  }
  PixelRect Intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  long long area() const { return empty() ? 0 : 1LL * (x1 - x0) * (y1 - y0); }
};

struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
};

// A linearly filtered, edge-clamped texture, bound, holding `rgba` (none when null).
GLuint NewTexture(int width, int height, const uint8_t* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (rgba) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return id;
}

}  // namespace

struct WebRenderer::Impl {
  GLuint program = 0, vbo = 0, ibo = 0, white = 0;
  GLint uSize = -1;
  int width = 1, height = 1;
  std::unordered_map<std::string, Texture> textures;  // by asset path; id 0: could not be loaded
  struct TextEntry {
    Texture tex;
    float ascentPx = 0;
    long long lastUsed = 0;
  };
  std::unordered_map<std::string, TextEntry> texts;
  std::unordered_map<std::string, glm::ivec2> measures;  // text block sizes in pixels
  DrawList last;
  bool haveLast = false;
  uint32_t lastSerial = 0;  // the serial of the list `last` equals (0: none known)
  long long frames = 0, redrawPixels = 0;

  std::vector<GpuVertex> verts;
  std::vector<uint16_t> indices;
  GLuint batchTexture = 0;

  const Texture* LoadTexture(const std::string& path);
  const TextEntry* Text(const DrawText& t, int px, int wrapPx);
  void Flush();
  void Add(GLuint texture, const GpuVertex* v, int n, const int* idx, int ni);
  bool ItemBounds(const DrawItem& item, PixelRect& out);
  void DrawItem(const eng::DrawItem& item);
  void SetClip(const std::optional<Rect>& clip, const PixelRect& area);
};

namespace {

GLuint Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("web: shader: ") + log);
  }
  return s;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const Texture* WebRenderer::Impl::LoadTexture(const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = textures.find(path);
  if (it != textures.end()) return it->second.id ? &it->second : nullptr;
  Texture& t = textures[path];
  std::optional<RgbaImage> image;
  std::string error;
  if (path.starts_with("memory:")) {
    if (auto held = Images::Find(path))
      image = *held;
    else
      error = "no longer held in memory";
  } else if (auto file = Resources::Locate(path, {".png", ".webp", ""})) {
    auto bytes = ReadFile(*file);
    if (!bytes) {
      error = "cannot read " + file->string();
    } else if (auto size = WebpSize(*bytes)) {
      // The browser decodes it into the texture later; until then it draws clear.
      const uint8_t clear[4] = {0, 0, 0, 0};
      t.id = NewTexture(1, 1, clear);
      t.width = size->x;
      t.height = size->y;
      DecodeWebpInto(t.id, *bytes);
      return &t;
    } else {
      image = Images::Decode(*bytes, error);
    }
  } else {
    error = "not found in the asset folders";
  }
  if (!image) {
    Log::Error("texture '" + path + "': " + error);
    return nullptr;
  }
  sheet::BleedClearTexels(image->rgba.data(), image->width, image->height, image->width * 4, sheet::kBleedRings);
  t.id = NewTexture(image->width, image->height, image->rgba.data());
  t.width = image->width;
  t.height = image->height;
  return &t;
}

const WebRenderer::Impl::TextEntry* WebRenderer::Impl::Text(const DrawText& t, int px, int wrapPx) {
  std::string key = t.font;
  key += '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapPx) + '\x1f' + std::to_string(t.lineSpacing) +
         '\x1f' + std::to_string(static_cast<int>(t.alignH)) + '\x1f' + t.text;
  auto it = texts.find(key);
  if (it != texts.end()) {
    it->second.lastUsed = frames;
    return it->second.tex.id ? &it->second : nullptr;
  }
  TextEntry& e = texts[key];
  e.lastUsed = frames;
  e.tex.id = NewTexture(0, 0, nullptr);  // the text is rendered into it
  const TextBlock block = RenderTextInto(e.tex.id, t.text, t.font, px, wrapPx, t.lineSpacing, t.alignH);
  if (block.width <= 0 || block.height <= 0) {
    glDeleteTextures(1, &e.tex.id);
    e.tex.id = 0;
    return nullptr;
  }
  e.tex.width = block.width;
  e.tex.height = block.height;
  return &e;
}

void WebRenderer::Impl::Flush() {
  if (indices.empty()) return;
  glBindTexture(GL_TEXTURE_2D, batchTexture ? batchTexture : white);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
  verts.clear();
  indices.clear();
}

void WebRenderer::Impl::Add(GLuint texture, const GpuVertex* v, int n, const int* idx, int ni) {
  if (texture != batchTexture || verts.size() + static_cast<size_t>(n) > 65535) {
    Flush();
    batchTexture = texture;
  }
  const auto base = static_cast<uint16_t>(verts.size());
  verts.insert(verts.end(), v, v + n);
  for (int i = 0; i < ni; ++i)
    if (idx[i] >= 0 && idx[i] < n) indices.push_back(static_cast<uint16_t>(base + idx[i]));
}

namespace {

// Where a text block of `w` x `h` pixels goes in its rectangle (top-left, pixels).
glm::vec2 TextOrigin(const DrawText& t, float w, float h, float scale) {
  const float bw = w / scale, bh = h / scale;
  const float top = t.alignV == TextAlignV::Top      ? t.rect.y + t.rect.height
                    : t.alignV == TextAlignV::Bottom ? t.rect.y + bh
                                                     : t.rect.center().y + bh * 0.5f;
  const float x = t.alignH == TextAlignH::Left    ? t.rect.x
                  : t.alignH == TextAlignH::Right ? t.rect.x + t.rect.width - bw
                                                  : t.rect.center().x - bw * 0.5f;
  return Screen::WorldToScreen({x, top});
}

int TextPixels(const DrawText& t) {
  return std::clamp(static_cast<int>(std::lround(t.fontSize * Screen::scale())), 1, 1024);
}
int WrapPixels(const DrawText& t) {
  return t.wrap && t.rect.width > 0 ? std::max(1, static_cast<int>(std::floor(t.rect.width * Screen::scale()))) : 0;
}

constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

glm::vec2 Turn(glm::vec2 p, glm::vec2 centre, float degrees) {
  const float r = -degrees * 3.14159265f / 180.f;  // screen y points down
  const float c = std::cos(r), s = std::sin(r);
  const glm::vec2 d = p - centre;
  return centre + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

// The corners of a text's quad in pixels, as drawn.
void TextCorners(const DrawText& t, int w, int h, glm::vec2 out[4]) {
  glm::vec2 o = TextOrigin(t, static_cast<float>(w), static_cast<float>(h), Screen::scale());
  const bool turned = std::abs(t.rotationZ) > 1e-4f;
  if (!turned) o = glm::round(o);  // whole pixels keep text one texel a pixel
  out[0] = o;
  out[1] = o + glm::vec2(w, 0);
  out[2] = o + glm::vec2(w, h);
  out[3] = o + glm::vec2(0, h);
  if (turned) {
    const glm::vec2 c = Screen::WorldToScreen(t.rect.center());
    for (int k = 0; k < 4; ++k) out[k] = Turn(out[k], c, t.rotationZ);
  }
}

}  // namespace

bool WebRenderer::Impl::ItemBounds(const eng::DrawItem& item, PixelRect& out) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  auto add = [&](glm::vec2 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  };
  if (auto* m = std::get_if<DrawMesh>(&item.what)) {
    for (const Vertex& v : m->vertices) add(Screen::WorldToScreen(v.pos));
  } else {
    const auto& t = std::get<DrawText>(item.what);
    // A text's place is its rectangle and whatever its block covers beyond it.
    add(Screen::WorldToScreen(t.rect.min()));
    add(Screen::WorldToScreen(t.rect.max()));
    if (const TextEntry* e = Text(t, TextPixels(t), WrapPixels(t))) {
      glm::vec2 c[4];
      TextCorners(t, e->tex.width, e->tex.height, c);
      for (auto& p : c) add(p);
    }
  }
  if (x1 < x0) return false;
  out = {static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
         static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
  if (item.clip) {
    glm::vec2 a = Screen::WorldToScreen(item.clip->min()), b = Screen::WorldToScreen(item.clip->max());
    out = out.Intersect(
        {static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
         static_cast<int>(std::ceil(std::max(a.x, b.x))), static_cast<int>(std::ceil(std::max(a.y, b.y)))});
  }
  out = out.Intersect({0, 0, width, height});
  return !out.empty();
}

void WebRenderer::Impl::SetClip(const std::optional<Rect>& clip, const PixelRect& area) {
  PixelRect r = area;
  if (clip) {
    glm::vec2 a = Screen::WorldToScreen(clip->min()), b = Screen::WorldToScreen(clip->max());
    r = r.Intersect(
        {static_cast<int>(std::lround(std::min(a.x, b.x))), static_cast<int>(std::lround(std::min(a.y, b.y))),
         static_cast<int>(std::lround(std::max(a.x, b.x))), static_cast<int>(std::lround(std::max(a.y, b.y)))});
  }
  if (r.empty()) r = {0, 0, 0, 0};
  // GL's scissor counts rows from the bottom.
  glScissor(r.x0, height - r.y1, std::max(0, r.x1 - r.x0), std::max(0, r.y1 - r.y0));
}

void WebRenderer::Impl::DrawItem(const eng::DrawItem& item) {
  if (auto* m = std::get_if<DrawMesh>(&item.what)) {
    if (m->vertices.empty() || m->indices.empty()) return;
    GLuint tex = 0;
    if (!m->texture.empty()) {
      const Texture* t = LoadTexture(m->texture);
      if (!t) return;
      tex = t->id;
    }
    static std::vector<GpuVertex> scratch;
    scratch.clear();
    for (const Vertex& v : m->vertices) {
      const glm::vec2 p = Screen::WorldToScreen(v.pos);
      scratch.push_back(
          {p.x, p.y, v.uv.x, v.uv.y, Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)});
    }
    Add(tex, scratch.data(), static_cast<int>(scratch.size()), m->indices.data(), static_cast<int>(m->indices.size()));
    return;
  }
  const auto& t = std::get<DrawText>(item.what);
  if (t.text.empty() || t.color.a <= 0.f) return;
  const TextEntry* e = Text(t, TextPixels(t), WrapPixels(t));
  if (!e) return;
  glm::vec2 c[4];
  TextCorners(t, e->tex.width, e->tex.height, c);
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  GpuVertex v[4];
  for (int k = 0; k < 4; ++k)
    v[k] = {c[k].x,
            c[k].y,
            uv[k][0],
            uv[k][1],
            Channel(t.color.r),
            Channel(t.color.g),
            Channel(t.color.b),
            Channel(t.color.a)};
  Add(e->tex.id, v, 4, kQuad, 6);
}

std::unique_ptr<WebRenderer> WebRenderer::Create() {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = false;
  attrs.depth = false;
  attrs.stencil = false;
  attrs.antialias = false;
  // Frames that draw only the changed places need last frame's pixels kept.
  attrs.preserveDrawingBuffer = true;
  attrs.majorVersion = 1;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) return nullptr;
  EM_ASM({ Module.ctx = GLctx; });
  auto m = std::make_unique<Impl>();
  m->program = glCreateProgram();
  glAttachShader(m->program, Compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(m->program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
  glBindAttribLocation(m->program, 0, "aPos");
  glBindAttribLocation(m->program, 1, "aUv");
  glBindAttribLocation(m->program, 2, "aColor");
  glLinkProgram(m->program);
  GLint ok = 0;
  glGetProgramiv(m->program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("web: the WebGL program does not link");
    return nullptr;
  }
  glUseProgram(m->program);
  m->uSize = glGetUniformLocation(m->program, "uSize");
  glUniform1i(glGetUniformLocation(m->program, "uTex"), 0);
  glGenBuffers(1, &m->vbo);
  glGenBuffers(1, &m->ibo);
  glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(8));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), reinterpret_cast<void*>(16));
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &m->white);
  glBindTexture(GL_TEXTURE_2D, m->white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glEnable(GL_BLEND);
  // Straight alpha, as the pictures are stored; the canvas keeps its own alpha at one.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glEnable(GL_SCISSOR_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return std::unique_ptr<WebRenderer>(new WebRenderer(std::move(m)));
}

WebRenderer::WebRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebRenderer::~WebRenderer() = default;

void WebRenderer::Resize(int width, int height) {
  impl_->width = std::max(1, width);
  impl_->height = std::max(1, height);
  impl_->haveLast = false;
  // Text textures were drawn for the old scale.
  for (auto& [key, e] : impl_->texts)
    if (e.tex.id) glDeleteTextures(1, &e.tex.id);
  impl_->texts.clear();
  impl_->measures.clear();
}

long long WebRenderer::framesDrawn() const { return impl_->frames; }

void WebRenderer::RedrawLastWhole() {
  if (!impl_->haveLast) return;
  const DrawList list = impl_->last;
  impl_->haveLast = false;
  Render(list);
}
long long WebRenderer::lastRedrawPixels() const { return impl_->redrawPixels; }

namespace {

bool Same(const Color& a, const Color& b) { return a == b; }
bool Same(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// The items the list draws compare as the draw list itself compares them.
bool Same(const DrawItem& x, const DrawItem& y) { return SameDrawItem(x, y); }

}  // namespace

namespace {

constexpr int kNear = 8;  // marks this close are one place: few loose rectangles beat many tight ones
constexpr size_t kMaxRects = 12;

bool Near(const PixelRect& a, const PixelRect& b) {
  return a.x0 <= b.x1 + kNear && b.x0 <= a.x1 + kNear && a.y0 <= b.y1 + kNear && b.y0 <= a.y1 + kNear;
}

// Adds a changed place to the rectangles, joining it with those it meets (and theirs, until none
// do); past kMaxRects the two whose union grows least become one.
void Mark(std::vector<PixelRect>& rects, PixelRect b) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects.size(); ++i)
      if (Near(rects[i], b)) {
        b.Add(rects[i]);
        rects.erase(rects.begin() + static_cast<long>(i));
        joined = true;
        break;
      }
  }
  rects.push_back(b);
  while (rects.size() > kMaxRects) {
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t k = i + 1; k < rects.size(); ++k) {
        PixelRect u = rects[i];
        u.Add(rects[k]);
        const long long grow = u.area() - rects[i].area() - rects[k].area();
        if (best < 0 || grow < best) best = grow, bi = i, bj = k;
      }
    PixelRect u = rects[bi];
    u.Add(rects[bj]);
    rects.erase(rects.begin() + static_cast<long>(bj));  // bj > bi: erase it first
    rects.erase(rects.begin() + static_cast<long>(bi));
    Mark(rects, u);  // the union may now meet others
  }
}

}  // namespace

void WebRenderer::Render(const DrawList& list) {
  Impl& m = *impl_;
  const PixelRect whole{0, 0, m.width, m.height};
  std::vector<PixelRect> rects;
  bool all = false;
  if (TakeTextureArrived()) m.haveLast = false;  // a picture decoded by the browser came in
  if (!m.haveLast || !Same(list.clearColor, m.last.clearColor) || list.items.size() != m.last.items.size()) {
    // Items that came or went shift the pairing: the frame is drawn whole.
    all = true;
  } else {
    // Every item that changed from its pair marks where it was and where it is. Where the list's
    // marks are over the list drawn last, only the items marked changed are looked at.
    const bool marks = list.since != 0 && list.since == m.lastSerial && list.changed.size() == list.items.size();
    long long marked = 0;
    for (size_t i = 0; i < list.items.size() && !all; ++i) {
      if (marks && !list.changed[i]) {
        if (CheckMarks() && !Same(list.items[i], m.last.items[i])) {
          Log::Error("a change was not marked: item " + std::to_string(i) + " differs from the one drawn last");
          std::abort();
        }
        continue;
      }
      if (Same(list.items[i], m.last.items[i])) continue;
      PixelRect b;
      if (m.ItemBounds(list.items[i], b)) Mark(rects, b), marked += b.area();
      if (m.ItemBounds(m.last.items[i], b)) Mark(rects, b), marked += b.area();
      all = marked > whole.area() * 2;  // no point in looking further
    }
    long long area = 0;
    for (const PixelRect& r : rects) area += r.area();
    if (area * 2 > whole.area()) all = true;
  }
  if (all) rects.assign(1, whole);
  if (rects.empty()) {  // the canvas keeps last frame's picture
    m.lastSerial = list.serial;
    return;
  }
  ++m.frames;
  m.redrawPixels = 0;
  for (const PixelRect& r : rects) m.redrawPixels += r.area();

  glViewport(0, 0, m.width, m.height);
  glUseProgram(m.program);
  glUniform2f(m.uSize, static_cast<float>(m.width), static_cast<float>(m.height));
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.f);
  // Each place is cleared and gets, in order, every item that reaches it, cut to it by the scissor.
  std::vector<PixelRect> bounds;
  std::vector<uint8_t> visible;
  if (!all) {
    bounds.resize(list.items.size());
    visible.resize(list.items.size());
    for (size_t i = 0; i < list.items.size(); ++i) visible[i] = m.ItemBounds(list.items[i], bounds[i]);
  }
  for (const PixelRect& place : rects) {
    m.SetClip(std::nullopt, place);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::optional<Rect>* clip = nullptr;
    for (size_t i = 0; i < list.items.size(); ++i) {
      const eng::DrawItem& item = list.items[i];
      if (!all && (!visible[i] || bounds[i].Intersect(place).empty())) continue;
      if (!clip || clip->has_value() != item.clip.has_value() || (item.clip && !Same(**clip, *item.clip))) {
        m.Flush();
        m.SetClip(item.clip, place);
        clip = &item.clip;
      }
      m.DrawItem(item);
    }
    m.Flush();
  }
  // Only the items marked changed need copying when the marks are over the list kept.
  if (m.haveLast && list.since != 0 && list.since == m.lastSerial && list.items.size() == m.last.items.size() &&
      list.changed.size() == list.items.size()) {
    m.last.clearColor = list.clearColor;
    for (size_t i = 0; i < list.items.size(); ++i)
      if (list.changed[i]) m.last.items[i] = list.items[i];
  } else {
    m.last = list;
  }
  m.lastSerial = list.serial;
  m.haveLast = true;
  // Texts not drawn for a while go (the clock's every value would pile up).
  if (m.frames % 120 == 0) {
    for (auto it = m.texts.begin(); it != m.texts.end();) {
      if (m.frames - it->second.lastUsed > 240) {
        if (it->second.tex.id) glDeleteTextures(1, &it->second.tex.id);
        it = m.texts.erase(it);
      } else {
        ++it;
      }
    }
  }
}

std::optional<glm::ivec2> WebRenderer::TextureSize(const std::string& texture) {
  const Texture* t = impl_->LoadTexture(texture);
  if (!t) return std::nullopt;
  return glm::ivec2(t->width, t->height);
}

glm::vec2 WebRenderer::MeasureText(const DrawText& text, float maxWidth) {
  const float scale = Screen::scale();
  const int px = TextPixels(text);
  const int wrapPx = maxWidth > 0 ? std::max(1, static_cast<int>(std::floor(maxWidth * scale))) : 0;
  // The layout asks every frame; the page's canvas is asked once per text and size.
  std::string key = text.font;
  key += '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapPx) + '\x1f' + std::to_string(text.lineSpacing) +
         '\x1f' + text.text;
  auto it = impl_->measures.find(key);
  if (it == impl_->measures.end()) {
    if (impl_->measures.size() > 4096) impl_->measures.clear();
    const TextBlock b = MeasureTextBlock(text.text, text.font, px, wrapPx, text.lineSpacing);
    it = impl_->measures.emplace(std::move(key), glm::ivec2(b.width, b.height)).first;
  }
  return {static_cast<float>(it->second.x) / scale, static_cast<float>(it->second.y) / scale};
}

bool WebRenderer::HasFont(const std::string&) { return true; }  // the browser falls back for any font

size_t WebRenderer::ReleaseTexturesExcept(const std::unordered_set<std::string>& inUse) {
  size_t n = 0;
  for (auto it = impl_->textures.begin(); it != impl_->textures.end();) {
    if (inUse.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.id) glDeleteTextures(1, &it->second.id);
    it = impl_->textures.erase(it);
    ++n;
  }
  return n;
}

}  // namespace eng::web
