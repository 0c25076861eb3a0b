// Text: emits one DrawText in world units.
#include "engine/ui/text.h"

#include <cmath>

namespace eng {

namespace {
// Measures like a renderer would when none is set.
struct NoRenderer : Renderer {
  void Render(const DrawList&) override {}
};

DrawText Describe(const Text& t) {
  DrawText d;
  d.text = t.text;
  d.font = t.font;
  d.fontSize = t.fontSize;
  d.color = t.color;
  d.alignH = t.alignH;
  d.alignV = t.alignV;
  d.wrap = t.wrap;
  d.lineSpacing = t.lineSpacing;
  d.rect = t.transform().rect();
  return d;
}
}  // namespace

glm::vec2 Text::PreferredSize() const {
  DrawText d = Describe(*this);
  float maxWidth = wrap ? d.rect.width : 0.f;
  if (Renderer* r = CurrentRenderer()) return r->MeasureText(d, maxWidth);
  return NoRenderer().MeasureText(d, maxWidth);
}

void Text::Populate(DrawListBuilder& out, const GraphicDrawState& s) {
  if (text.empty()) return;
  const Rect r = transform().rect();
  // The renderer lays text out in an unrotated rect turned about its centre.
  const glm::vec2 axisX(s.world[0]), axisY(s.world[1]);
  const float sx = glm::length(axisX), sy = glm::length(axisY);
  const glm::vec2 centre = ToWorld(s.world, r.center());
  DrawText& d = out.AddText(s.clip);
  d.text = text;
  d.font = font;
  d.fontSize = fontSize * sy;
  d.color = DrawColor(s.alpha);
  d.rect = {centre.x - r.width * sx * 0.5f, centre.y - r.height * sy * 0.5f, r.width * sx, r.height * sy};
  d.rotationZ = glm::degrees(std::atan2(axisX.y, axisX.x));
  d.alignH = alignH;
  d.alignV = alignV;
  d.wrap = wrap;
  d.lineSpacing = lineSpacing;
}

}  // namespace eng
