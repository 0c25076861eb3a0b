// The page's canvas 2D lays text out (web/tether.js: tetherText) and draws it into a texture.
#include "engine/platform/web/web_text.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, tether_text_measure, (const char* text, const char* font, int px, int wrap, float spacing, int* height), {
  const m = Module.tetherText.measure(UTF8ToString(text), UTF8ToString(font), px, wrap, spacing);
  HEAP32[height >> 2] = m.height;
  return m.width;
});
// GL.textures is emscripten's table from a GL name to its WebGLTexture object, so the name must
// come from a live glGenTextures texture. The width is the return value and the height goes out
// through the pointer: HEAP32 counts 4-byte words, so byte address 4096 is index 1024.
EM_JS(int, tether_text_render, (int texture, const char* text, const char* font, int px, int wrap, float spacing,
                                int align, int* height), {
  const m = Module.tetherText.render(GL.textures[texture], UTF8ToString(text), UTF8ToString(font), px, wrap, spacing,
                                     align);
  HEAP32[height >> 2] = m.height;
  return m.width;
});
// clang-format on

namespace eng::web {

TextBlock MeasureTextBlock(const std::string& text, const std::string& font, int px, int wrapPx, float lineSpacing) {
  TextBlock b;
  // UTF8ToString stops at the first NUL, so text after an embedded one is not measured.
  b.width = tether_text_measure(text.c_str(), font.c_str(), px, wrapPx, lineSpacing, &b.height);
  return b;
}

TextBlock RenderTextInto(unsigned texture, const std::string& text, const std::string& font, int px, int wrapPx,
                         float lineSpacing, TextAlignH align) {
  TextBlock b;
  // The alignment crosses as its enum number, so reordering TextAlignH changes what the page's
  // script receives.
  b.width = tether_text_render(static_cast<int>(texture), text.c_str(), font.c_str(), px, wrapPx, lineSpacing,
                               static_cast<int>(align), &b.height);
  return b;
}

}  // namespace eng::web
