// Image: texture size lookup, preserve-aspect and the simple quad.
#include "engine/ui/image.h"

namespace eng {

glm::vec2 Image::TextureSize() const { return glm::vec2(1.f); }
void Image::SetNativeSize() {}
Rect Image::DrawRect() const { return transform().rect(); }
void Image::Populate(DrawListBuilder&, const GraphicDrawState&) {}
void Image::PopulateSimple(DrawMesh&, const GraphicDrawState&, const Rect&) const {}
void Image::PopulateSliced(DrawMesh&, const GraphicDrawState&, const Rect&) const {}
void Image::PopulateFilled(DrawMesh&, const GraphicDrawState&, const Rect&) const {}
void Image::PopulateTiled(DrawMesh&, const GraphicDrawState&, const Rect&) const {}

}  // namespace eng
