// Hit test: the topmost raycast-target graphic under a window-pixel point.
#include <cmath>
#include <vector>

#include "engine/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_walk.h"

namespace eng {

Graphic* EventSystem::RaycastGraphic(glm::vec2 screenPx) {
  static std::vector<detail::GraphicEntry> entries;
  detail::CollectGraphics(entries);
  const glm::vec2 world = Screen::ScreenToWorld(screenPx);
  // Last drawn is on top, so test from the end.
  for (size_t i = entries.size(); i-- > 0;) {
    const detail::GraphicEntry& e = entries[i];
    if (!e.graphic->raycastTarget || !e.blocksRaycasts) continue;
    if (e.state.clip && !e.state.clip->Contains(world)) continue;
    // A collapsed (zero-scale) graphic has no area to hit.
    if (std::abs(glm::determinant(glm::mat2(e.state.world))) < 1e-12f) continue;
    glm::vec2 local = glm::vec2(glm::inverse(e.state.world) * glm::vec4(world, 0.f, 1.f));
    if (e.graphic->HitTest(local)) return e.graphic;
  }
  return nullptr;
}

Object* EventSystem::Raycast(glm::vec2 screenPx) {
  Graphic* g = RaycastGraphic(screenPx);
  return g ? g->object() : nullptr;
}

}  // namespace eng
