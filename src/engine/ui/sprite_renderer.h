// A picture drawn in the world at its own pixel size (not laid out by a rectangle), with its own sorting order.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace eng {

// A picture: a texture and the part of it shown. `size` is in pixels; a zero size asks
// the renderer for the texture's own size (and is 0 x 0 when there is no renderer).
struct Sprite {
  std::string texture;
  glm::vec2 size{0.f};
  glm::vec2 pivot{0.5f, 0.5f};  // fraction of the picture, y up
  float pixelsPerUnit = 1.f;

  bool empty() const { return texture.empty(); }
  // Pixel size of the picture rectangle.
  glm::vec2 rectSize() const;
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// Draws a sprite centred on its pivot at this object's origin, one world unit per
// `pixelsPerUnit` pixels. Outside a canvas it sorts by its own `sortingOrder`.
class SpriteRenderer : public Graphic {
 public:
  SpriteRenderer() { raycastTarget = false; }

  Watched<Sprite> sprite;
  int sortingOrder = 0;

  // The drawn rectangle in this object's local space.
  Rect LocalBounds() const;
  // The world-space bounding box of what is drawn.
  Rect Bounds() const;

  void Populate(DrawListBuilder& out, const GraphicDrawState& state) override;
  // Sized by a picture the renderer does not know yet, it is built again each frame until it does.
  uint32_t changedAt() const override {
    return sizeUnknown_ ? DrawSerial() : LatestStamp(baseChangedAt(), sprite.stamp());
  }
  bool HitTest(glm::vec2 local) const override;

 private:
  bool sizeUnknown_ = false;
};

}  // namespace eng
