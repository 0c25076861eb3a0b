// ColorChanger and GradientSprite.
#include "fx/color_changer.h"

#include <algorithm>

void ColorChanger::Start() {
  Tween::Start();
  // A renderer found here replaces a material set earlier, whereas graphic is looked up only while
  // unset.
  if (auto* r = object()->GetComponent<eng::SpriteRenderer>()) material = r->RefTo(r);
  if (!graphic) {
    // The object's UI graphic: any graphic but the world renderer taken above.
    for (auto& c : object()->components())
      if (auto* g = dynamic_cast<eng::Graphic*>(c.get()); g && !dynamic_cast<eng::SpriteRenderer*>(g)) {
        // Component order decides: the first match is kept.
        graphic = g->RefTo(g);
        break;
      }
  }
}

void ColorChanger::Apply(float percentage) {
  // A percentage outside 0..1 holds the nearer end colour, so 1.2 colours like 1.
  const float p = std::clamp(percentage, 0.f, 1.f);
  const eng::Color c = eng::Lerp(startColor, endColor, p);
  if (auto* m = material.get()) m->color = c;
  if (auto* g = graphic.get()) g->color = c;
}

void GradientSprite::Start() {
  if (auto* r = object()->GetComponent<eng::SpriteRenderer>()) render = r->RefTo(r);
}
