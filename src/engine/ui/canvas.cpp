// Canvas placement and lookup helpers.
#include "engine/ui/canvas.h"

#include "engine/screen.h"

namespace eng {

namespace {
// Gives canvases a centred rectangle of the reference size and finds them by walking up the
// parents.
void PlaceAsReference(Transform& t) {
  t.isRect = true;
  t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
  t.sizeDelta = {Screen::kReferenceWidth, Screen::kReferenceHeight};
  t.SetLocalPosition({0.f, 0.f, 0.f});
}
}  // namespace

void Canvas::Awake() {
  // A canvas under a parent keeps its own placement.
  if (!object()->parent()) PlaceAsReference(transform());
}

Object* CreateCanvas(std::string name, int sortingOrder, Object* parent) {
  Object* o = Object::Create(std::move(name), parent);
  // Done here as well because Awake skips a canvas that has a parent.
  PlaceAsReference(o->transform());
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return o;
}

Object* CreateUIObject(std::string name, Object* parent) {
  Object* o = Object::Create(std::move(name), parent);
  o->transform().isRect = true;
  return o;
}

Canvas* FindCanvas(Object* object) {
  for (Object* o = object; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

// Each match replaces the one before, so the highest canvas remains after the walk reaches the
// root.
Canvas* FindRootCanvas(Object* object) {
  Canvas* found = nullptr;
  for (Object* o = object; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace eng
