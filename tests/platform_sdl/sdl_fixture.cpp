// Offscreen test fixture and drawing helpers.
#include "sdl_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/sdl/font_finder.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/resources.h"
#include "engine/screen.h"

namespace sdl_test {

// Gives each test a reset world, a scratch asset folder as the sole search root, and an offscreen
// renderer registered with the engine. A test builds items with Quad or TextItem, passes a list to
// Draw, then checks the returned picture through PixelAt or LitBox. The renderer is created from
// width and height during set-up, so a subclass has to change them before that. Error lines logged
// after set-up collect in errors.
void OffscreenTest::SetUp() {
  eng::World::Reset();
  std::string error;
  ASSERT_TRUE(eng::sdl::StartCore(&error)) << error;
  // Process id and test name keep parallel runs and separate tests from sharing a folder.
  assets = std::filesystem::temp_directory_path() / ("tether_sdl_test_" + std::to_string(getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(assets / "Test");
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(assets);
  renderer = eng::sdl::SdlRenderer::CreateOffscreen(width, height, &error);
  ASSERT_TRUE(renderer) << error;
  eng::SetRenderer(renderer.get());
  eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
    if (level == eng::LogLevel::Error) errors.emplace_back(line);
  });
}

// Undoes set-up in an order that leaves no dangling reference: the log sink captures this, and the
// engine is given a raw renderer pointer, so both are cleared before the renderer is destroyed.
void OffscreenTest::TearDown() {
  eng::Log::SetSink(nullptr);
  eng::SetRenderer(nullptr);
  renderer.reset();
  eng::World::Reset();
  eng::Resources::ClearSearchRoots();
  std::error_code ec;
  std::filesystem::remove_all(assets, ec);
}

test_images::Image OffscreenTest::Draw(const eng::DrawList& list) {
  renderer->Render(list);
  test_images::Image img{width, height, renderer->ReadPixels()};
  EXPECT_EQ(img.rgba.size(), size_t(width) * height * 4);
  return img;
}

std::string OffscreenTest::AddTexture(const std::string& name, const test_images::Image& image) {
  std::string error;
  EXPECT_TRUE(test_images::WritePng(assets / "Test" / (name + ".png"), image, &error)) << error;
  return "Test/" + name;
}

eng::DrawItem Quad(eng::Rect r, eng::Color c, const std::string& texture) {
  eng::DrawMesh m;
  m.texture = texture;
  // World y points up, so the first vertex is the top left corner and gets uv (0, 0); v grows
  // downwards.
  m.vertices = {{{r.x, r.y + r.height}, {0, 0}, c},
                {{r.x + r.width, r.y + r.height}, {1, 0}, c},
                {{r.x + r.width, r.y}, {1, 1}, c},
                {{r.x, r.y}, {0, 1}, c}};
  m.indices = {0, 1, 2, 0, 2, 3};
  return {m, std::nullopt};
}

eng::DrawItem TextItem(const std::string& text, eng::Rect r, float size, eng::Color c, const std::string& font) {
  eng::DrawText t;
  t.text = text;
  t.font = font;
  t.fontSize = size;
  t.color = c;
  t.rect = r;
  return {t, std::nullopt};
}

const uint8_t* PixelAt(const test_images::Image& img, glm::vec2 world) {
  glm::vec2 p = eng::Screen::WorldToScreen(world);
  // A point on the far edge would map one past the last pixel; at width 270, x 270 becomes 269.
  int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1), y = std::clamp(static_cast<int>(p.y), 0, img.height - 1);
  return img.at(x, y);
}

Box LitBox(const test_images::Image& img, const uint8_t bg[3], int threshold) {
  Box b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.at(x, y);
      // Channel differences are summed: over black at threshold 48, (16, 16, 16) gives 48 and is
      // skipped, (17, 16, 16) gives 49 and counts.
      int d = std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]);
      if (d <= threshold) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
  return b;
}

bool FontsInstalled(std::string* missing) {
  eng::sdl::FontFinder finder;
  std::string out;
  for (const char* term : {"Quicksand-Bold", "Quicksand-Light"}) {
    auto f = finder.ForTerm(term, eng::sdl::Face::Latin, U"A");
    // Getting a result is not enough: its path has to contain the family name too.
    if (!f || f->path.find("Quicksand") == std::string::npos) out += std::string(term) + " (fonts-quicksand) ";
  }
  for (auto face : {eng::sdl::Face::Cyrillic, eng::sdl::Face::Arabic, eng::sdl::Face::Thai}) {
    auto f = finder.ForTerm("Quicksand-Bold", face, U"");
    if (!f || f->path.find("Noto") == std::string::npos)
      out += std::string(eng::sdl::FamilyForFace(face)) + " (fonts-noto-core) ";
  }
  if (missing) *missing = out;
  return out.empty();
}

}  // namespace sdl_test
