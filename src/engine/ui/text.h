// A UTF-8 text run laid out by the renderer inside this object's rectangle.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace eng {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;  // UTF-8
  std::string font = "Quicksand-Bold";
  float fontSize = 40.f;  // canvas units
  TextAlignH alignH = TextAlignH::Center;
  TextAlignV alignV = TextAlignV::Middle;
  bool wrap = true;
  float lineSpacing = 1.f;

  // Size the text takes (canvas units), wrapping at the rect width when wrap is on.
  // Uses the renderer's measurement, or its rough default when there is no renderer.
  glm::vec2 PreferredSize() const;

  void Populate(DrawListBuilder& out, const GraphicDrawState& state) override;
};

}  // namespace eng
