// Filled image mesh: horizontal, vertical or radial 360 reveal by fillAmount.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/image.h"

namespace eng {

namespace {

// A point of the unit square [-0.5, 0.5]^2 on its edge at `degrees` (45 hits a corner).
glm::vec2 EdgePoint(float degrees) {
  float a = glm::radians(degrees);
  glm::vec2 d(std::cos(a), std::sin(a));
  return d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

float StartAngle(Image::FillOrigin origin) {
  switch (origin) {
    case Image::FillOrigin::Right:
      return 0.f;
    case Image::FillOrigin::Top:
      return 90.f;
    case Image::FillOrigin::Left:
      return 180.f;
    case Image::FillOrigin::Bottom:
      return 270.f;
  }
  return 270.f;
}

}  // namespace

void Image::PopulateFilled(DrawMesh& mesh, const GraphicDrawState& s, const Rect& r) const {
  const float amount = std::clamp(fillAmount.value(), 0.f, 1.f);
  if (amount <= 0.f) return;
  const Color c = DrawColor(s.alpha);
  // n is in the unit square centred on the rect; uv follows it (v down).
  auto vertex = [&](glm::vec2 n) {
    glm::vec2 f = n + 0.5f;
    return Vertex{ToWorld(s.world, {r.x + f.x * r.width, r.y + f.y * r.height}), {f.x, 1.f - f.y}, c};
  };
  if (fillMethod != FillMethod::Radial360 || amount >= 1.f) {
    glm::vec2 lo(-0.5f), hi(0.5f);
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == FillOrigin::Right)
        lo.x = 0.5f - amount;
      else
        hi.x = amount - 0.5f;
    } else if (fillMethod == FillMethod::Vertical) {
      if (fillOrigin == FillOrigin::Top)
        lo.y = 0.5f - amount;
      else
        hi.y = amount - 0.5f;
    }
    const int base = static_cast<int>(mesh.vertices.size());
    for (glm::vec2 n : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) mesh.vertices.push_back(vertex(n));
    for (int k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + k);
    return;
  }
  // Radial: a fan from the centre through the square's corners the sweep passes.
  const float start = StartAngle(fillOrigin);
  const float dir = fillClockwise ? -1.f : 1.f;
  const float sweep = amount * 360.f;
  const int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back(vertex({0.f, 0.f}));
  mesh.vertices.push_back(vertex(EdgePoint(start)));
  // Corners lie at 45 + 90k degrees; walk those strictly inside the sweep.
  float offset = std::fmod(dir > 0 ? 45.f - start : start - 45.f, 90.f);
  if (offset <= 0.f) offset += 90.f;
  for (float d = offset; d < sweep; d += 90.f) mesh.vertices.push_back(vertex(EdgePoint(start + dir * d)));
  mesh.vertices.push_back(vertex(EdgePoint(start + dir * sweep)));
  const int last = static_cast<int>(mesh.vertices.size()) - 1;
  for (int i = base + 1; i < last; ++i) {
    mesh.indices.push_back(base);
    mesh.indices.push_back(i);
    mesh.indices.push_back(i + 1);
  }
}

}  // namespace eng
