// A fresh world with an offscreen SDL renderer, a scratch asset folder and helpers to
// draw a list and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/image_compare.h"
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/render.h"

namespace sdl_test {

class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Renders the list and returns the picture.
  test_images::Image Draw(const eng::DrawList& list);
  // A PNG in the scratch asset folder, as "Test/<name>".
  std::string AddTexture(const std::string& name, const test_images::Image& image);

  int width = 270, height = 480;  // a quarter of the canvas: 4 world units per pixel
  std::unique_ptr<eng::sdl::SdlRenderer> renderer;
  std::filesystem::path assets;
  std::vector<std::string> errors;  // error lines logged during the test
};

// A quad over a world rectangle (x, y = lower left), uv over the whole texture.
eng::DrawItem Quad(eng::Rect r, eng::Color c, const std::string& texture = "");
eng::DrawItem TextItem(const std::string& text, eng::Rect r, float size, eng::Color c,
                       const std::string& font = "Quicksand-Bold");
// The pixel at a world point.
const uint8_t* PixelAt(const test_images::Image& img, glm::vec2 world);
// Bounds (x0, y0, x1, y1 in pixels, inclusive) of pixels differing from the background by more than `threshold`.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};
Box LitBox(const test_images::Image& img, const uint8_t background[3], int threshold = 48);
// Whether the fonts the golden scene and these tests rely on are installed.
bool FontsInstalled(std::string* missing);

}  // namespace sdl_test
