// GradientQuad: one quad with per-corner colours.
#include "engine/ui/gradient_quad.h"

namespace eng {

// Draws one quad whose corner colours are blended across it. SetVertical and SetHorizontal both
// overwrite all four corners, so the last call wins, and Populate multiplies the corners by the
// shared colour, tint and group alpha.
void GradientQuad::SetVertical(const Color& top, const Color& bottom) {
  topLeft = topRight = top;
  bottomLeft = bottomRight = bottom;
}

void GradientQuad::SetHorizontal(const Color& left, const Color& right) {
  bottomLeft = topLeft = left;
  bottomRight = topRight = right;
}

void GradientQuad::Populate(DrawListBuilder& out, const GraphicDrawState& s) {
  const Rect r = transform().rect();
  // Corner alpha 0.8 with color alpha 0.5, a white tint and group alpha 0.5 gives 0.2.
  auto mul = [&](const Color& c) {
    return Shade({c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a}, s.alpha);
  };
  const glm::vec2 pos[4] = {ToWorld(s.world, r.min()), ToWorld(s.world, {r.x + r.width, r.y}),
                            ToWorld(s.world, r.max()), ToWorld(s.world, {r.x, r.y + r.height})};
  // V runs downwards, so the lower corners get 1.
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const Color col[4] = {mul(bottomLeft), mul(bottomRight), mul(topRight), mul(topLeft)};
  AppendQuad(out.AddMesh(texture, s.clip), pos, uv, col);
}

}  // namespace eng
