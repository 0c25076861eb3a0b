// The browser's renderer of draw lists: WebGL (OpenGL ES 2 through emscripten) on the page's canvas,
// pictures decoded from the packaged asset files, text drawn by the browser's canvas 2D into textures.
// Like the desktop window it draws only when the list changed, and then only where.
#pragma once

#include <memory>

#include "engine/render.h"

namespace eng::web {

class WebRenderer : public Renderer {
 public:
  // On the canvas of the page ("#canvas"); null when the browser gives no WebGL.
  static std::unique_ptr<WebRenderer> Create();
  ~WebRenderer() override;

  void Render(const DrawList& list) override;
  std::optional<glm::ivec2> TextureSize(const std::string& texture) override;
  glm::vec2 MeasureText(const DrawText& text, float maxWidth) override;
  bool HasFont(const std::string& font) override;
  size_t ReleaseTexturesExcept(const std::unordered_set<std::string>& inUse) override;

  // The canvas changed size (pixels): the next frame is drawn whole.
  void Resize(int width, int height);
  long long framesDrawn() const;
  // Draws the last list again, whole (the bench compares it with the picture kept so far).
  void RedrawLastWhole();
  // Pixels drawn again in the last frame that drew (the whole canvas when it drew everything).
  long long lastRedrawPixels() const;

  struct Impl;

 private:
  explicit WebRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::web
