// Anchors, pivot and anchored x flip together, so applying it twice gives the design back.
#include "shell/rtl_mirror.h"

#include "engine/l10n/localization.h"

void RtlMirror::Apply() {
  const bool rtl = eng::Localization::IsRightToLeft();
  if (rtl == mirrored_) return;
  mirrored_ = rtl;
  auto& t = transform();
  const glm::vec2 at = t.anchoredPosition();
  const float minX = 1.f - t.anchorMax.x, maxX = 1.f - t.anchorMin.x;
  t.anchorMin = glm::vec2(minX, t.anchorMin.y);
  t.anchorMax = glm::vec2(maxX, t.anchorMax.y);
  t.pivot = glm::vec2(1.f - t.pivot.x, t.pivot.y);
  t.SetAnchoredPosition({-at.x, at.y});
}
