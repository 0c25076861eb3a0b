// The theme backdrop shared by the "Game" scene and the stage map: the strip of theme pictures
// (at most three alive) and the three-band gradient tinted with the theme's colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/color.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "fx/color32.h"

#include "engine/ui/graphic.h"

class GradientQuad;

// Continues a theme picture past its edges with its own edge texels, stretched outward, so a
// window taller (or, at the strip's ends, wider) than the picture shows no hard band where the
// picture stops; above the sky it fades into the gradient. Sits on a child stretched over the
// picture, drawn with the picture's texture.
class PictureEdges : public eng::Graphic {
 public:
  eng::Watched<std::string> texture;
  eng::Watched<float> reach = 4000.f;  // canvas units past the bottom and the sides
  // Also past the sides (the strip's first and last pictures).
  eng::Watched<bool> left = false, right = false;
  void Populate(eng::DrawListBuilder& out, const eng::GraphicDrawState& state) override;
  uint32_t changedAt() const override {
    return eng::LatestStamp(baseChangedAt(), texture.stamp(), reach.stamp(), left.stamp(), right.stamp());
  }
  void CollectTextures(std::vector<std::string>& out) const override {
    if (!texture.empty()) out.push_back(texture);
  }
};

// Children "Theme 1" ... "Theme 20", theme n at x = 1536 * (n - 1).
class ThemeContainer : public eng::Component {
 public:
  static constexpr int kThemes = 20;
  static constexpr float kPictureWidth = 1536.f;

  // Pictures kept on each side of the showing one: one at the reference width; a wider view (the
  // stage map on a wide window) needs more of them to stay covered.
  int32_t reach = 1;
  // Keeps the pictures at indices index - reach .. index + reach (three at the reference width), destroys
  // the others and frees the pictures nobody draws any more. An index without a template is skipped.
  void SetIndex(int32_t index);
  static std::string ChildName(int32_t themeIndex);  // "Theme {index + 1}"
};

class GradientBackground : public eng::Component {
 public:
  // Four colour stops, top to bottom, in 8-bit channels.
  using Stops = std::array<Color32, 4>;
  static constexpr float kFadeSeconds = 1.f;

  eng::Ref<GradientQuad> topBG, midBG, bottomBG;

  // The palette of theme `index`; 0 and anything outside 1..20 read the default sky.
  static Stops Palette(int32_t index);
  // Top quad C0 -> C1, middle C1 -> C2, bottom C2 -> C3, each fading there over one second.
  void SetColor(int32_t index);
  // The bottom quad's upper edge as it is on screen now (the argument is not used).
  Color32 GetBottomColor(int32_t index) const;

  // Three quads stacked over `parent`'s rectangle (bands of 40 %, 35 % and 25 % from the top).
  static GradientBackground* Create(eng::Object* parent);
};
