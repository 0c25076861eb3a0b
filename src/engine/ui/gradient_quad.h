// A rectangle with its own colour at each corner (backdrops, gradient bars).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace eng {

// Corner colours are multiplied by Graphic::color, so fading `color` fades the whole quad.
class GradientQuad : public Graphic {
 public:
  Watched<Color> bottomLeft = Color::White();
  Watched<Color> bottomRight = Color::White();
  Watched<Color> topRight = Color::White();
  Watched<Color> topLeft = Color::White();
  Watched<std::string> texture;  // optional; empty draws vertex colours only

  void SetVertical(const Color& top, const Color& bottom);
  void SetHorizontal(const Color& left, const Color& right);

  void Populate(DrawListBuilder& out, const GraphicDrawState& state) override;
  uint32_t changedAt() const override {
    return LatestStamp(baseChangedAt(), bottomLeft.stamp(), bottomRight.stamp(), topRight.stamp(),
                       topLeft.stamp(), texture.stamp());
  }
  void CollectTextures(std::vector<std::string>& out) const override {
    if (!texture.empty()) out.push_back(texture);
  }
};

}  // namespace eng
