// A rectangle with its own colour at each corner (backdrops, gradient bars).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace eng {

// Corner colours are multiplied by Graphic::color, so fading `color` fades the whole quad.
class GradientQuad : public Graphic {
 public:
  Color bottomLeft = Color::White(), bottomRight = Color::White();
  Color topRight = Color::White(), topLeft = Color::White();
  std::string texture;  // optional; empty draws vertex colours only

  void SetVertical(const Color& top, const Color& bottom);
  void SetHorizontal(const Color& left, const Color& right);

  void Populate(DrawListBuilder& out, const GraphicDrawState& state) override;
  void CollectTextures(std::vector<std::string>& out) const override {
    if (!texture.empty()) out.push_back(texture);
  }
};

}  // namespace eng
