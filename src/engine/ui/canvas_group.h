// Alpha, interactability and raycast blocking for a whole subtree.
#pragma once

#include "engine/object.h"

namespace eng {

class CanvasGroup : public Component {
 public:
  Watched<float> alpha = 1.f;  // multiplies every graphic beneath
  bool interactable = true;    // false: buttons, scroll views and dropdowns beneath ignore input
  bool blocksRaycasts = true;  // false: graphics beneath are skipped by the hit test
  Watched<bool> ignoreParentGroups = false;
  uint32_t changedAt() const { return LatestStamp(alpha.stamp(), ignoreParentGroups.stamp()); }
};

// Product of the group alphas at and above `object`.
float GroupAlpha(const Object* object);
// False when a group at or above `object` is not interactable.
bool GroupsAllowInteraction(const Object* object);

}  // namespace eng
