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
};

// Fills `out` (cleared first) with every enabled graphic on an active object,
// in draw order: canvases by sorting order, then tree order.
void CollectGraphics(std::vector<GraphicEntry>& out);

// The world-space bounding box of a local rectangle.
Rect WorldBounds(const glm::mat4& world, const Rect& local);
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b);

}  // namespace eng::detail
