// Measured through the renderer; without one (headless tests) nothing changes.
#include "map/fit_text.h"

#include <algorithm>

#include "engine/render.h"
#include "engine/ui/text.h"

// Polls instead of listening: a changed string or font triggers a new fit, but a resized rectangle
// alone does not.
void FitText::LateUpdate() {
  eng::Text* t = object()->GetComponent<eng::Text>();
  if (t && (t->text != fitted_ || t->font != font_)) Fit();
}

void FitText::Fit() {
  eng::Text* t = object()->GetComponent<eng::Text>();
  if (!t) return;
  if (designSize <= 0.f) designSize = t->fontSize;
  fitted_ = t->text;
  font_ = t->font;
  // Back to full size before measuring, so a shorter text can grow again and the ratio below
  // holds.
  t->fontSize = designSize;
  if (!eng::CurrentRenderer()) return;
  const float width = transform().size().x;
  const float measured = t->PreferredSize().x;
  // Design size 40, width 300, measured 400: 40 * 0.75 * 0.98 = 29.4, above the floor of 40 * 0.6
  // = 24.
  if (measured > width && measured > 0.f)
    t->fontSize = std::max(designSize * minScale, designSize * width / measured * 0.98f);
}
