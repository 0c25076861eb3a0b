// Graphic colour shading and the default rectangle hit test.
#include "engine/ui/graphic.h"

namespace eng {

bool Graphic::HitTest(glm::vec2 local) const { return transform().rect().Contains(local); }

Color Graphic::Shade(const Color& base, float groupAlpha) const {
  return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a * groupAlpha};
}

Color Graphic::DrawColor(float groupAlpha) const { return Shade(color, groupAlpha); }

}  // namespace eng
