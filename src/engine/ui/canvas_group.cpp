// Canvas group lookups up the tree.
#include "engine/ui/canvas_group.h"

namespace eng {

// Walks up from an object through enabled canvas groups, multiplying alphas (0.5 under 0.5 gives
// 0.25) or checking interaction.
float GroupAlpha(const Object* object) {
  float a = 1.f;
  for (const Object* o = object; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      a *= g->alpha;
      if (g->ignoreParentGroups) break;
    }
  return a;
}

bool GroupsAllowInteraction(const Object* object) {
  for (const Object* o = object; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->interactable) return false;
      // Tested after this group's own flag, so only the groups above it are ignored.
      if (g->ignoreParentGroups) break;
    }
  return true;
}

}  // namespace eng
