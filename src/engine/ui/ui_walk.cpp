// Tree walk collecting graphics with their matrices, group alpha and clip.
#include "engine/ui/ui_walk.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/sprite_renderer.h"

namespace eng::detail {

namespace {

struct WalkState {
  glm::mat4 parentWorld{1.f};
  float alpha = 1.f;
  bool blocks = true;
  bool insideCanvas = false;
  int order = 0;
  std::optional<Rect> clip;
};

void Walk(Object* o, WalkState s, std::vector<GraphicEntry>& out) {
  if (!o->activeSelf()) return;
  for (auto& c : o->components()) {
    if (!c->enabled()) continue;
    if (auto* canvas = dynamic_cast<Canvas*>(c.get())) {
      if (!s.insideCanvas || canvas->overrideSorting) s.order = canvas->sortingOrder;
      s.insideCanvas = true;
    } else if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
      s.alpha = (group->ignoreParentGroups ? 1.f : s.alpha) * group->alpha;
      s.blocks = (group->ignoreParentGroups || s.blocks) && group->blocksRaycasts;
    }
  }
  const glm::mat4 world = s.parentWorld * o->transform().LocalMatrix();
  for (auto& c : o->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) {
      // A world sprite outside any canvas sorts by its own order.
      int order = s.order;
      if (!s.insideCanvas)
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(g)) order = sprite->sortingOrder;
      out.push_back({g, {world, s.alpha, s.clip}, s.blocks, order, static_cast<int>(out.size())});
    }
  if (auto* mask = o->GetComponent<RectMask>(); mask && mask->enabled())
    s.clip = Intersect(s.clip, WorldBounds(world, o->transform().rect()));
  s.parentWorld = world;
  for (size_t i = 0; i < o->childCount(); ++i) Walk(o->child(i), s, out);
}

}  // namespace

void CollectGraphics(std::vector<GraphicEntry>& out) {
  out.clear();
  for (auto& root : World::Get().roots()) Walk(root.get(), WalkState{}, out);
  auto byOrder = [](const GraphicEntry& a, const GraphicEntry& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
  };
  if (!std::is_sorted(out.begin(), out.end(), byOrder)) std::sort(out.begin(), out.end(), byOrder);
}

Rect WorldBounds(const glm::mat4& world, const Rect& r) {
  glm::vec2 corners[4] = {ToWorld(world, r.min()), ToWorld(world, {r.x + r.width, r.y}), ToWorld(world, r.max()),
                          ToWorld(world, {r.x, r.y + r.height})};
  glm::vec2 lo = corners[0], hi = corners[0];
  for (auto& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  glm::vec2 lo = glm::max(a->min(), b.min()), hi = glm::min(a->max(), b.max());
  hi = glm::max(hi, lo);
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace eng::detail
