// Text drawn by the browser: its canvas 2D shapes every script (Arabic joined and right to left,
// Thai, CJK) with the page's fonts, and the picture becomes a WebGL texture.
#pragma once

#include <string>

#include "engine/render.h"

namespace eng::web {

struct TextBlock {
  int width = 0, height = 0;  // pixels
};

// The size of a text at `px` pixels, wrapped at wrapPx when > 0.
TextBlock MeasureTextBlock(const std::string& text, const std::string& font, int px, int wrapPx, float lineSpacing);
// Draws the text white into the bound-by-name GL texture `texture` (straight alpha); its size.
TextBlock RenderTextInto(unsigned texture, const std::string& text, const std::string& font, int px, int wrapPx,
                         float lineSpacing, TextAlignH align);

}  // namespace eng::web
