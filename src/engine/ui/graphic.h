// Base of everything the UI draws: colour, a transition tint and the raycast flag.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/object.h"
#include "engine/ui/draw_builder.h"

namespace eng {

// What the draw-list walk knows when it reaches a graphic.
struct GraphicDrawState {
  glm::mat4 world{1.f};      // the graphic's world matrix
  Rect rect;                 // its transform().rect()
  float alpha = 1.f;         // product of the canvas groups above it
  std::optional<Rect> clip;  // world-space clip from the masks above it
};

class Graphic : public Component {
 public:
  // Written whole (`color = c.WithAlpha(0.5f)`, not `color.a = 0.5f`), so the change is marked.
  Watched<Color> color = Color::White();
  // Multiplied into color by transitions (Button tints), so game code owning
  // `color` and a transition never fight over one field.
  Watched<Color> tint = Color::White();
  bool raycastTarget = true;

  // The draw serial of the last change to what this graphic draws, its transform and the
  // groups above it aside. One that does not say (no override) is built again every frame; one
  // whose items depend on more than its watched fields calls MarkChanged when that changes.
  virtual uint32_t changedAt() const { return DrawSerial(); }
  void MarkChanged() { changed_.Touch(); }

  // Appends this graphic's items. Vertices are in world units.
  virtual void Populate(DrawListBuilder& out, const GraphicDrawState& state) = 0;
  // `local` is in this object's local space (the space of transform().rect()).
  virtual bool HitTest(glm::vec2 local) const;
  // Appends the texture paths this graphic draws with (kept when unused assets are released).
  virtual void CollectTextures(std::vector<std::string>& /*out*/) const {}

  // color * tint, with the group alpha applied.
  Color DrawColor(float groupAlpha) const;

 protected:
  // The stamps of this base's own values, for an override to add its own to.
  uint32_t baseChangedAt() const { return LatestStamp(color.stamp(), tint.stamp(), changed_.at); }
  ChangeStamp changed_;
  // Vertex colour for a given base colour: tint and group alpha applied.
  Color Shade(const Color& base, float groupAlpha) const;
};

// Maps a point of a transform's local space through a world matrix.
inline glm::vec2 ToWorld(const glm::mat4& world, glm::vec2 local) {
  return glm::vec2(world * glm::vec4(local, 0.f, 1.f));
}

}  // namespace eng
