// The walk shared by drawing and hit testing: every active graphic in draw order.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace eng::detail {

struct GraphicEntry {
  Graphic* graphic;
  GraphicDrawState state;
  bool blocksRaycasts;  // no canvas group above says otherwise
  int sortingOrder;
  int sequence;  // tree order
  // Something it draws from (its own values, its transform's or an ancestor's, a group above)
  // changed since the draw serial the walk was asked about.
  bool changed;
};

// Fills `out` (cleared first) with every enabled graphic on an active object,
// in draw order: canvases by sorting order, then tree order. `since`: the serial changes are
// looked for from (0: every entry counts as changed).
void CollectGraphics(std::vector<GraphicEntry>& out, uint32_t since = 0);

// The world-space bounding box of a local rectangle.
Rect WorldBounds(const glm::mat4& world, const Rect& local);
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b);

}  // namespace eng::detail
