// The SDL renderer of draw lists, drawing a window's frames or an offscreen picture
// with the same code. Header free of SDL so the app can hold one.
//
// Pictures keep straight alpha (PNG as stored) and blend with SDL_BLENDMODE_BLEND;
// vertex colours multiply the texture. Text is rendered white once per (line, font,
// pixel size) and tinted per draw through its quad's vertex colours (SDL's software
// geometry path ignores texture colour mods, vertex colours work everywhere).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"

namespace eng::sdl {

class SdlRenderer : public Renderer {
 public:
  // An offscreen picture drawn by the window's renderer (OpenGL ES on a hidden window; with no
  // display, SDL's offscreen video driver over EGL). Falls back to SDL's software renderer
  // where no OpenGL is to be had, or when TETHER_RENDERER=software; the log says which runs.
  // Sets eng::Screen to its size. Null with a reason in *error when SDL refuses.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height, std::string* error);
  ~SdlRenderer() override;

  void Render(const DrawList& list) override;
  bool SaveScreenshot(const std::filesystem::path& file) override;
  std::optional<PixelImage> CaptureImage(int width, int height) override;
  bool SaveJpeg(const PixelImage& image, const std::filesystem::path& file) override;
  std::optional<glm::ivec2> TextureSize(const std::string& texture) override;
  glm::vec2 MeasureText(const DrawText& text, float maxWidth) override;
  glm::vec2 MeasureTextAt(const DrawText& text, float maxWidth, float scale) override;
  bool HasFont(const std::string& font) override;
  // The characters of a text no installed font can draw (UTF-8; empty: none).
  std::string MissingGlyphs(const std::string& text, const std::string& font);
  size_t ReleaseTexturesExcept(const std::unordered_set<std::string>& inUse) override;
  size_t ReleaseTexturesAfterFirstFramesExcept(const std::unordered_set<std::string>& inUse) override;
  size_t cachedTextureCount() const;

  glm::ivec2 size() const;
  long long framesRendered() const;
  // Offscreen OpenGL: frames handed to the driver to finish (each drawn frame is, so it lets go of
  // what the frame used).
  long long driverFlushes() const;
  // The last frame as RGBA bytes, top row first; empty when it cannot be read.
  std::vector<uint8_t> ReadPixels();

  struct Impl;
  Impl& impl() { return *impl_; }
  explicit SdlRenderer(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::sdl
