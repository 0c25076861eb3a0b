// A textured (or solid) rectangle: simple, 9-sliced, filled or tiled.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace eng {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled, Tiled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: Left/Right; vertical: Bottom/Top; radial: where the sweep starts.
  enum class FillOrigin { Left, Right, Bottom, Top };

  Watched<std::string> texture;  // asset path, e.g. "Sprites/point"; empty draws a solid colour
  Watched<Type> type = Type::Simple;
  Watched<bool> preserveAspect = false;  // Simple/Filled: fit the texture's aspect inside the rect

  // Sliced: the border in texture pixels, as (left, bottom, right, top). One texture
  // pixel spans 1 / pixelsPerUnitMultiplier canvas units; borders shrink evenly when
  // the rect is smaller than both borders together. Tiled: a tile is the texture's
  // pixel size in the same units.
  Watched<glm::vec4> border{glm::vec4(0.f)};
  Watched<float> pixelsPerUnitMultiplier = 1.f;
  Watched<bool> fillCenter = true;

  Watched<FillMethod> fillMethod = FillMethod::Horizontal;
  Watched<FillOrigin> fillOrigin = FillOrigin::Left;
  Watched<float> fillAmount = 1.f;  // 0..1
  Watched<bool> fillClockwise = true;  // radial only

  // The texture's pixel size: the override when set, else the renderer's answer,
  // else a guess (sliced: borders take half the picture; otherwise the rect's
  // size, so preserve-aspect changes nothing).
  void SetTextureSize(std::optional<glm::ivec2> pixels) {
    textureSizeOverride_ = pixels;
    MarkChanged();
  }
  glm::vec2 TextureSize() const;
  // True when the size came from the override or the renderer, not a guess.
  bool textureSizeKnown() const;
  // Sizes the rect to the texture's pixel size.
  void SetNativeSize();

  void Populate(DrawListBuilder& out, const GraphicDrawState& state) override;
  uint32_t changedAt() const override {
    // Drawn from a guessed size, it is built again each frame until the picture's size is known.
    if (sizeGuessed_) return DrawSerial();
    return LatestStamp(baseChangedAt(), texture.stamp(), type.stamp(), preserveAspect.stamp(), border.stamp(),
                       pixelsPerUnitMultiplier.stamp(), fillCenter.stamp(), fillMethod.stamp(), fillOrigin.stamp(),
                       fillAmount.stamp(), fillClockwise.stamp());
  }
  void CollectTextures(std::vector<std::string>& out) const override {
    if (!texture.empty()) out.push_back(texture);
  }

 private:
  Rect DrawRect() const { return DrawRect(transform().rect()); }
  // The same for a caller that already holds transform().rect().
  Rect DrawRect(Rect rect) const;
  void PopulateSimple(DrawMesh& mesh, const GraphicDrawState& s, const Rect& r) const;
  void PopulateSliced(DrawMesh& mesh, const GraphicDrawState& s, const Rect& r) const;
  void PopulateFilled(DrawMesh& mesh, const GraphicDrawState& s, const Rect& r) const;
  void PopulateTiled(DrawMesh& mesh, const GraphicDrawState& s, const Rect& r) const;
  std::optional<glm::ivec2> textureSizeOverride_;
  mutable bool sizeGuessed_ = false;  // the last build used a guessed size
};

}  // namespace eng
