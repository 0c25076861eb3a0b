// SpriteRenderer: one textured quad at the picture's own size.
#include "engine/ui/sprite_renderer.h"

#include "engine/render.h"
#include "engine/ui/ui_walk.h"

namespace eng {

// Works out a sprite's size, turns it into a local rectangle around the pivot and emits one
// textured quad. An explicit size wins over the texture's own. LocalBounds feeds the drawing, the
// hit test and the world bounds, so they agree.
glm::vec2 Sprite::rectSize() const {
  if (size.x > 0.f && size.y > 0.f) return size;
  if (texture.empty()) return {0.f, 0.f};
  if (Renderer* r = CurrentRenderer())
    if (auto px = r->TextureSize(texture)) return glm::vec2(*px);
  return {0.f, 0.f};
}

Rect SpriteRenderer::LocalBounds() const {
  const float ppu = sprite.pixelsPerUnit > 0.f ? sprite.pixelsPerUnit : 1.f;
  const glm::vec2 units = sprite.rectSize() / ppu;
  return {-sprite.pivot.x * units.x, -sprite.pivot.y * units.y, units.x, units.y};
}

Rect SpriteRenderer::Bounds() const { return detail::WorldBounds(transform().WorldMatrix(), LocalBounds()); }

void SpriteRenderer::Populate(DrawListBuilder& out, const GraphicDrawState& s) {
  sizeUnknown_ = false;
  if (sprite.empty()) return;
  const Rect r = LocalBounds();
  // True only while a size taken from the texture is missing; changedAt then reports a change each
  // frame, so the quad is built once the size is known.
  sizeUnknown_ = !(sprite.size.x > 0.f && sprite.size.y > 0.f) && (r.width <= 0.f || r.height <= 0.f);
  if (r.width <= 0.f || r.height <= 0.f) return;
  const glm::vec2 pos[4] = {ToWorld(s.world, r.min()), ToWorld(s.world, {r.x + r.width, r.y}),
                            ToWorld(s.world, r.max()), ToWorld(s.world, {r.x, r.y + r.height})};
  // v runs against y: the quad's bottom corners take v 1, its top ones v 0.
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const Color c = DrawColor(s.alpha);
  const Color col[4] = {c, c, c, c};
  AppendQuad(out.AddMesh(sprite.texture, s.clip), pos, uv, col);
}

bool SpriteRenderer::HitTest(glm::vec2 local) const { return LocalBounds().Contains(local); }

}  // namespace eng
