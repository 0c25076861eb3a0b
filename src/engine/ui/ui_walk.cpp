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
  const Rect* parentRect = nullptr;  // the parent's rect(); null at a root
  float alpha = 1.f;
  bool blocks = true;
  bool insideCanvas = false;
  int order = 0;
  std::optional<Rect> clip;
  bool changed = false;  // something above changed since the walk's serial
};

// What a component is to the walk, found once per component (its type never changes).
enum Kind : uint8_t {
  kKnown = 1,
  kCanvas = 2,
  kGroup = 4,
  kGraphic = 8,
  kSprite = 16,
  kMask = 32,
};

uint8_t KindOf(Component* c) {
  uint8_t& kind = WalkKindOf(*c);
  if (kind) return kind;
  kind = kKnown;
  if (dynamic_cast<Canvas*>(c)) kind |= kCanvas;
  if (dynamic_cast<CanvasGroup*>(c)) kind |= kGroup;
  if (dynamic_cast<Graphic*>(c)) kind |= kGraphic;
  if (dynamic_cast<SpriteRenderer*>(c)) kind |= kSprite;
  if (dynamic_cast<RectMask*>(c)) kind |= kMask;
  return kind;
}

// The entries of earlier frames are overwritten in place rather than cleared and rebuilt.
struct Entries {
  std::vector<GraphicEntry>& list;
  size_t used = 0;
  GraphicEntry& Next() {
    if (used == list.size()) list.emplace_back();
    return list[used++];
  }
};

// The state is passed down by reference and built once per object: copying it per child call
// costs more than everything else the walk does for a small object.
void Walk(Object* o, const WalkState& in, uint32_t since, Entries& out) {
  if (!o->activeSelf()) return;
  const Transform& t = o->transform();
  bool changed = in.changed || o->changedAt() >= since || t.changedAt() >= since;
  float alpha = in.alpha;
  bool blocks = in.blocks, insideCanvas = in.insideCanvas;
  int order = in.order;
  uint8_t seen = 0;  // the kinds among this object's components
  for (auto& c : o->components()) {
    const uint8_t kind = KindOf(c.get());
    seen |= kind;
    if (!c->enabled()) continue;
    if (kind & kCanvas) {
      auto* canvas = static_cast<Canvas*>(c.get());
      if (!insideCanvas || canvas->overrideSorting) order = canvas->sortingOrder;
      insideCanvas = true;
    } else if (kind & kGroup) {
      auto* group = static_cast<CanvasGroup*>(c.get());
      changed = changed || group->changedAt() >= since;
      alpha = (group->ignoreParentGroups ? 1.f : alpha) * group->alpha;
      blocks = (group->ignoreParentGroups || blocks) && group->blocksRaycasts;
    }
  }
  const size_t children = o->childCount();
  if (!(seen & (kGraphic | kMask)) && children == 0) return;  // nothing drawn here or below
  const glm::mat4 world = in.parentWorld * t.LocalMatrixIn(in.parentRect);
  const Rect rect = t.RectIn(in.parentRect);
  if (seen & kGraphic)
    for (auto& c : o->components())
      if ((KindOf(c.get()) & kGraphic) && c->enabled()) {
        GraphicEntry& e = out.Next();
        e.graphic = static_cast<Graphic*>(c.get());
        e.state.world = world;
        e.state.rect = rect;
        e.state.alpha = alpha;
        e.state.clip = in.clip;
        e.blocksRaycasts = blocks;
        // A world sprite outside any canvas sorts by its own order.
        e.sortingOrder = order;
        if (!insideCanvas && (KindOf(c.get()) & kSprite))
          e.sortingOrder = static_cast<SpriteRenderer*>(c.get())->sortingOrder;
        e.sequence = static_cast<int>(out.used) - 1;
        e.changed = changed || e.graphic->changedAt() >= since;
      }
  if (children == 0) return;
  WalkState s;
  s.parentWorld = world;
  s.parentRect = &rect;
  s.alpha = alpha;
  s.blocks = blocks;
  s.insideCanvas = insideCanvas;
  s.order = order;
  s.clip = in.clip;
  s.changed = changed;
  if (seen & kMask)
    for (auto& c : o->components())
      if (KindOf(c.get()) & kMask) {  // the first mask decides, as GetComponent would find it
        if (c->enabled()) s.clip = Intersect(s.clip, WorldBounds(world, rect));
        break;
      }
  for (size_t i = 0; i < children; ++i) {
    // The tree is scattered over the heap: ask for the next sibling while this one's subtree runs.
    if (i + 1 < children) __builtin_prefetch(o->child(i + 1));
    Walk(o->child(i), s, since, out);
  }
}

}  // namespace

void CollectGraphics(std::vector<GraphicEntry>& out, uint32_t since) {
  Entries entries{out};
  for (auto& root : World::Get().roots()) Walk(root.get(), WalkState{}, since, entries);
  out.resize(entries.used);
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
