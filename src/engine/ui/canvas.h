// Root of a UI tree: a 1080 x 1920 rectangle at the world origin, drawn by sorting order.
#pragma once

#include <string>

#include "engine/object.h"

namespace eng {

// Canvases draw in ascending sortingOrder (ties: tree order); a popup's canvas
// uses a higher order to draw and hit-test above the screen below it. A canvas
// nested inside another canvas is part of it unless overrideSorting is set.
// Objects outside every canvas draw as if on a canvas of order 0.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;

  // A root canvas takes the reference rectangle when added.
  void Awake() override;
};

// A root object with a Canvas and the reference rectangle (world units = canvas units).
Object* CreateCanvas(std::string name, int sortingOrder = 0, Object* parent = nullptr);
// A rectangle-transform object under `parent`, centred, 100 x 100.
Object* CreateUIObject(std::string name, Object* parent);
// The nearest Canvas at or above `object` (null when there is none).
Canvas* FindCanvas(Object* object);
// The outermost Canvas at or above `object`.
Canvas* FindRootCanvas(Object* object);

}  // namespace eng
