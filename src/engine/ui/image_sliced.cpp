// Sliced (9-slice) image mesh: a 4 x 4 vertex grid, corners keep their size.
#include <algorithm>

#include "engine/ui/image.h"

namespace eng {

// Vertices are row-major from the bottom row: index = row * 4 + column. The
// cells are emitted row by row from the bottom-left; the centre is skipped
// when fillCenter is off.
void Image::PopulateSliced(DrawMesh& mesh, const GraphicDrawState& s, const Rect& r) const {
  const glm::vec2 tex = TextureSize();
  const float ppu = std::max(pixelsPerUnitMultiplier.value(), 1e-6f);
  // Border in canvas units (left, bottom, right, top), shrunk evenly when the rect is too small.
  glm::vec4 b = glm::max(border, glm::vec4(0.f)) / ppu;
  if (b.x + b.z > r.width && b.x + b.z > 0) {
    float k = std::max(r.width, 0.f) / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > r.height && b.y + b.w > 0) {
    float k = std::max(r.height, 0.f) / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  const glm::vec4 bp = glm::max(border, glm::vec4(0.f));
  const float us[4] = {0.f, std::min(bp.x / tex.x, 1.f), std::max(1.f - bp.z / tex.x, 0.f), 1.f};
  // v runs down the picture: the bottom row is v = 1.
  const float vs[4] = {1.f, std::max(1.f - bp.y / tex.y, 0.f), std::min(bp.w / tex.y, 1.f), 0.f};
  const Color c = DrawColor(s.alpha);
  const int base = static_cast<int>(mesh.vertices.size());
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      mesh.vertices.push_back({ToWorld(s.world, {xs[col], ys[row]}), {us[col], vs[row]}, c});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      const int i = base + row * 4 + col;
      for (int k : {i, i + 1, i + 5, i, i + 5, i + 4}) mesh.indices.push_back(k);
    }
}

}  // namespace eng
