// Tiled image mesh: the texture repeated at its pixel size, the last row and column cropped.
#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"

namespace eng {

namespace {
constexpr int kMaxTiles = 4096;  // beyond this the picture is stretched instead
}

void Image::PopulateTiled(DrawMesh& mesh, const GraphicDrawState& s, const Rect& r) const {
  const glm::vec2 tile = TextureSize() / std::max(pixelsPerUnitMultiplier.value(), 1e-6f);
  if (r.width <= 0 || r.height <= 0) return;
  const int nx = static_cast<int>(std::ceil(r.width / tile.x - 1e-4f));
  const int ny = static_cast<int>(std::ceil(r.height / tile.y - 1e-4f));
  if (nx <= 0 || ny <= 0 || static_cast<long long>(nx) * ny > kMaxTiles) {
    PopulateSimple(mesh, s, r);
    return;
  }
  const Color c = DrawColor(s.alpha);
  const Color col[4] = {c, c, c, c};
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float x0 = r.x + i * tile.x, y0 = r.y + j * tile.y;
      const float x1 = std::min(x0 + tile.x, r.x + r.width), y1 = std::min(y0 + tile.y, r.y + r.height);
      const float fu = (x1 - x0) / tile.x, fv = (y1 - y0) / tile.y;
      const glm::vec2 pos[4] = {ToWorld(s.world, {x0, y0}), ToWorld(s.world, {x1, y0}), ToWorld(s.world, {x1, y1}),
                                ToWorld(s.world, {x0, y1})};
      // Each tile shows the picture from its lower-left corner.
      const glm::vec2 uv[4] = {{0, 1}, {fu, 1}, {fu, 1 - fv}, {0, 1 - fv}};
      AppendQuad(mesh, pos, uv, col);
    }
}

}  // namespace eng
