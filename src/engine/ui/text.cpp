// Text: emits one DrawText in world units.
#include "engine/ui/text.h"

#include <algorithm>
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

Text::Fitted Text::Fit() const {
  if (!fit || text.empty()) return {fontSize, wrap};
  const Rect r = transform().rect();
  Renderer* renderer = CurrentRenderer();
  // The key covers everything the answer depends on; the renderer's fonts are the same all run.
  std::string key = text;
  key += '\x1f' + font + '\x1f' + std::to_string(fontSize) + '\x1f' + std::to_string(r.width) + '\x1f' +
         std::to_string(r.height) + '\x1f' + std::to_string(lineSpacing) + (wrap ? "w" : "") + (renderer ? "r" : "");
  if (key == fitKey_) return fitted_;
  fitKey_ = key;
  NoRenderer none;
  Renderer& m = renderer ? *renderer : none;
  DrawText d = Describe(*this);
  auto measure = [&](float size, bool wraps) {
    d.fontSize = size;
    d.breakFontSize = wraps ? size : 0.f;
    d.breakWidth = wraps ? r.width : 0.f;
    return m.MeasureTextAt(d, wraps ? r.width : 0.f, 1.f);
  };
  const float least = fontSize * std::clamp(minFitScale.value(), 0.1f, 1.f);
  const bool caption = r.height < fontSize * 2.6f && text.find('\n') == std::string::npos;
  auto fitsWrapped = [&](float size) {
    const glm::vec2 b = measure(size, true);
    return b.x <= r.width + 0.5f && b.y <= r.height + 0.5f;
  };
  if (caption || !wrap) {
    // A line fits when it is no wider than the rect and no taller (a script's tall line box counts).
    auto fitsOne = [&](glm::vec2 b) { return b.x <= r.width && b.y <= r.height + 0.5f; };
    const glm::vec2 one = measure(fontSize, false);
    if (fitsOne(one)) return fitted_ = {fontSize, false};
    // Sizes grow about in proportion: start there and step down until it fits.
    const float ratio = std::min(r.width / std::max(one.x, 1.f), (r.height + 0.5f) / std::max(one.y, 1.f));
    for (float size = std::min(fontSize.value(), fontSize * ratio); size >= least - 0.01f; size *= 0.97f)
      if (fitsOne(measure(size, false))) return fitted_ = {size, false};
    if (!wrap) return fitted_ = {least, false};
  }
  for (float size = fontSize; size >= least - 0.01f; size *= 0.95f)
    if (fitsWrapped(size)) return fitted_ = {size, true};
  return fitted_ = {least, true};
}

glm::vec2 Text::FittedBlock() const {
  const Fitted f = Fit();
  DrawText d = Describe(*this);
  d.fontSize = f.size;
  d.wrap = f.wraps;
  if (f.wraps) {
    d.breakFontSize = f.size;
    d.breakWidth = d.rect.width;
  }
  NoRenderer none;
  Renderer& m = CurrentRenderer() ? *CurrentRenderer() : none;
  return m.MeasureTextAt(d, f.wraps ? d.rect.width : 0.f, 1.f);
}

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
  const Fitted f = Fit();
  d.text = text;
  d.font = font;
  d.fontSize = f.size * sy;
  d.color = DrawColor(s.alpha);
  d.rect = {centre.x - r.width * sx * 0.5f, centre.y - r.height * sy * 0.5f, r.width * sx, r.height * sy};
  d.rotationZ = glm::degrees(std::atan2(axisX.y, axisX.x));
  d.alignH = alignH;
  d.alignV = alignV;
  d.wrap = f.wraps;
  d.lineSpacing = lineSpacing;
  if (f.wraps) {
    // The breaks of the reference layout, whatever the window's or the parents' scale.
    d.breakFontSize = f.size;
    d.breakWidth = r.width;
  }
}

}  // namespace eng
