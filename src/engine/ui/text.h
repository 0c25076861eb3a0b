// A UTF-8 text run laid out by the renderer inside this object's rectangle.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace eng {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  Watched<std::string> text;  // UTF-8
  Watched<std::string> font = std::string("Quicksand-Bold");
  Watched<float> fontSize = 40.f;  // canvas units
  Watched<TextAlignH> alignH = TextAlignH::Center;
  Watched<TextAlignV> alignV = TextAlignV::Middle;
  Watched<bool> wrap = true;
  Watched<float> lineSpacing = 1.f;
  // Fit the rect: a caption (one paragraph in a rect under about two lines tall) shrinks until it fits on one line, down to
  // minFitScale of fontSize, and only then wraps (at word boundaries, at the largest size whose lines
  // fit); a paragraph wraps at fontSize and shrinks only when its lines are too many for the rect.
  // Measured in the text's own units at the reference scale, so the result, and where the lines
  // break, is the same at every window size.
  Watched<bool> fit = false;
  Watched<float> minFitScale = 0.7f;

  // Size the text takes (canvas units), wrapping at the rect width when wrap is on.
  // Uses the renderer's measurement, or its rough default when there is no renderer.
  glm::vec2 PreferredSize() const;

  struct Fitted {
    float size = 0.f;   // the font size drawn (the text's own units)
    bool wraps = false;  // the lines wrap at the rect's width
  };
  // What fit decides for the current text, font and rect (fontSize and wrap as they are without fit).
  Fitted Fit() const;
  // The block the drawn text takes, in the text's own units: its size, measured as drawn.
  glm::vec2 FittedBlock() const;

  void Populate(DrawListBuilder& out, const GraphicDrawState& state) override;
  uint32_t changedAt() const override {
    return LatestStamp(baseChangedAt(), text.stamp(), font.stamp(), fontSize.stamp(), alignH.stamp(),
                       alignV.stamp(), wrap.stamp(), lineSpacing.stamp(), fit.stamp(), minFitScale.stamp());
  }

 private:
  mutable std::string fitKey_;
  mutable Fitted fitted_;
};

}  // namespace eng
