// Clips every graphic beneath it to its own rectangle (a scroll view's viewport).
#pragma once

#include "engine/object.h"

namespace eng {

// The clip is the world-space bounding box of the rectangle; nested masks intersect.
// Clipped areas are also outside the hit test.
class RectMask : public Component {};

}  // namespace eng
