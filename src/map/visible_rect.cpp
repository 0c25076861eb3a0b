// The visible world rectangle applied to a centred rectangle.
#include "map/visible_rect.h"

#include <algorithm>

#include "engine/screen.h"

void VisibleRect::Fit() {
  const eng::Rect v = eng::Screen::VisibleWorldRect();
  // std::clamp needs its low bound no greater than its high one, so maxSize must not drop below
  // the reference size on either axis.
  const glm::vec2 size{std::clamp(v.width, eng::Screen::kReferenceWidth, maxSize.x),
                       std::clamp(v.height, eng::Screen::kReferenceHeight, maxSize.y)};
  auto& t = transform();
  t.anchorMin = t.anchorMax = {0.5f, 0.5f};
  if (t.sizeDelta != size) t.sizeDelta = size;
}

void CoverPicture::Fit() {
  if (baseSize.x <= 0.f || baseSize.y <= 0.f) return;
  const eng::Rect v = eng::Screen::VisibleWorldRect();
  // The larger ratio covers both axes: a 100 x 200 base in a 150 x 240 view scales by 1.5 to 150 x
  // 300.
  const float scale = std::max({1.f, v.width / baseSize.x, v.height / baseSize.y});
  auto& t = transform();
  const glm::vec2 size = baseSize * scale;
  if (t.sizeDelta != size) t.sizeDelta = size;
}
