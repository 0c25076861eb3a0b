// Image: texture size lookup, preserve-aspect and the per-type mesh dispatch.
#include "engine/ui/image.h"

#include <algorithm>

namespace eng {

namespace {
// Gives a size only when both sides are positive; an empty path, no current renderer or an unknown
// texture all give nullopt.
std::optional<glm::ivec2> RendererSize(const std::string& texture) {
  if (texture.empty()) return std::nullopt;
  if (Renderer* r = CurrentRenderer())
    if (auto s = r->TextureSize(texture); s && s->x > 0 && s->y > 0) return s;
  return std::nullopt;
}
}  // namespace

bool Image::textureSizeKnown() const { return textureSizeOverride_ || RendererSize(texture); }

// Both sides of the result are at least 1 on every path, so callers can divide by them.
glm::vec2 Image::TextureSize() const {
  if (textureSizeOverride_) return glm::max(glm::vec2(*textureSizeOverride_), glm::vec2(1.f));
  if (auto s = RendererSize(texture)) return glm::vec2(*s);
  // This flag makes changedAt() report the current serial, so the image is rebuilt until a real
  // size replaces the guess.
  sizeGuessed_ = true;
  // Borders of 10 and 10 give a guessed width of 40, so each border covers a quarter of the
  // texture.
  if (type == Type::Sliced) return glm::max(glm::vec2(border.x + border.z, border.y + border.w) * 2.f, glm::vec2(1.f));
  return glm::max(transform().size(), glm::vec2(1.f));
}

void Image::SetNativeSize() {
  // The rect is left alone rather than resized to a guess.
  if (!textureSizeKnown()) return;
  transform().SetSizeWithCurrentAnchors(TextureSize() / std::max(pixelsPerUnitMultiplier.value(), 1e-6f));
}

// The rect shrunk to the texture's aspect, kept at the pivot.
Rect Image::DrawRect(Rect r) const {
  if (!preserveAspect || (type != Type::Simple && type != Type::Filled)) return r;
  if (!textureSizeKnown()) {
    sizeGuessed_ = true;
    return r;
  }
  // An empty rect has no usable aspect, and a zero height would divide by zero below.
  if (r.width <= 0 || r.height <= 0) return r;
  const glm::vec2 tex = TextureSize();
  const float texAspect = tex.x / tex.y, rectAspect = r.width / r.height;
  const glm::vec2 pivot = transform().pivot;
  // A texture wider than the rect keeps the width and loses height. A 200 x 100 texture in a 100 x
  // 100 rect gets h = 50, and a pivot of 0.5 moves r.y up by 25; a pivot of 0 leaves it at the
  // bottom.
  if (texAspect > rectAspect) {
    float h = r.width / texAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * texAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::Populate(DrawListBuilder& out, const GraphicDrawState& s) {
  // Must come before DrawRect and the mesh builders, since either may set the flag again for this
  // build.
  sizeGuessed_ = false;
  const Rect r = DrawRect(s.rect);
  DrawMesh& mesh = out.AddMesh(texture, s.clip);
  switch (type) {
    case Type::Simple:
      PopulateSimple(mesh, s, r);
      break;
    case Type::Sliced:
      PopulateSliced(mesh, s, r);
      break;
    case Type::Filled:
      PopulateFilled(mesh, s, r);
      break;
    case Type::Tiled:
      PopulateTiled(mesh, s, r);
      break;
  }
}

void Image::PopulateSimple(DrawMesh& mesh, const GraphicDrawState& s, const Rect& r) const {
  const Color c = DrawColor(s.alpha);
  const glm::vec2 pos[4] = {ToWorld(s.world, r.min()), ToWorld(s.world, {r.x + r.width, r.y}),
                            ToWorld(s.world, r.max()), ToWorld(s.world, {r.x, r.y + r.height})};
  // Listed in the same corner order as pos, from the lower left; v runs down the picture, so the
  // lower corners take v = 1.
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const Color col[4] = {c, c, c, c};
  AppendQuad(mesh, pos, uv, col);
}

}  // namespace eng
