// A scripted offscreen run of a fixed scene compared with a committed picture.
// Regenerate after an intended change: TETHER_UPDATE_GOLDEN=1 ./platform_sdl_tests --gtest_filter='Golden*'
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/headless/script_player.h"
#include "engine/screen.h"
#include "sdl_fixture.h"

namespace {

using eng::Color;
using eng::DrawItem;
using eng::DrawText;
using eng::Rect;
using sdl_test::Quad;
using sdl_test::TextItem;

// Remembers where the pointer went, in world units.
class Trail : public eng::Component {
 public:
  // Grows for the whole run and is never cleared, so each frame draws all the marks so far and the
  // test can count the events at the end.
  std::vector<std::pair<glm::vec2, eng::PointerEvent::Type>> points;
  void Update() override {
    for (const auto& e : eng::Input::framePointerEvents())
      points.push_back({eng::Screen::ScreenToWorld(e.screen), e.type});
  }
};

test_images::Image Checker() {
  test_images::Image img{16, 16, std::vector<uint8_t>(16 * 16 * 4)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = img.at(x, y);
      // Cells are 4 x 4 pixels and alternate both ways: (5, 2) gives 1 + 0, odd, so blue; (5, 6)
      // gives 1 + 1, even, so yellow.
      bool on = ((x / 4) + (y / 4)) % 2 == 0;
      p[0] = on ? 250 : 40;
      p[1] = on ? 200 : 60;
      p[2] = on ? 80 : 160;
      p[3] = 255;
    }
  return img;
}

test_images::Image AlphaRamp() {
  test_images::Image img{32, 4, std::vector<uint8_t>(32 * 4 * 4)};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = 255;
      p[1] = 255;
      p[2] = 255;
      // Dividing by 31, the last column, makes the ramp reach both ends: x = 0 gives 0, x = 16
      // gives 131, x = 31 gives 255.
      p[3] = static_cast<uint8_t>(x * 255 / 31);
    }
  return img;
}

// Turns the vertices themselves about the centre, counter-clockwise for positive degrees since
// world y points up. Texture coordinates stay as they were, so the picture turns with the quad.
DrawItem RotatedQuad(glm::vec2 centre, float size, float degrees, const std::string& texture) {
  DrawItem item = Quad({centre.x - size / 2, centre.y - size / 2, size, size}, Color::White(), texture);
  float a = degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
  for (auto& v : std::get<eng::DrawMesh>(item.what).vertices) {
    // For the 300-unit quad at (-260, 260) turned by 15 degrees, the corner offset (-150, -150)
    // becomes about (-106, -184), which puts that corner near (-366, 76).
    glm::vec2 d = v.pos - centre;
    v.pos = centre + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
  }
  return item;
}

class GoldenScene : public sdl_test::OffscreenTest {
 protected:
  void SetUp() override {
    // The size has to be in place before the base SetUp runs. The scene spans 1080 x 1920 world
    // units, so one pixel covers two units.
    width = 540;
    height = 960;
    OffscreenTest::SetUp();
  }

  // Called anew for every rendered frame. Items are painted in list order, so later ones lie over
  // earlier ones. Both textures must have been added before the first frame.
  eng::DrawList Scene(const Trail& trail) {
    eng::DrawList list;
    list.clearColor = Color::FromRgba8(16, 24, 40);
    const Color ink = Color::FromRgba8(236, 240, 248);
    eng::DrawMesh sky;
    // The lower two vertices have the clear colour, so the band fades into the background without
    // a visible edge at y = 560.
    sky.vertices = {{{-540, 960}, {0, 0}, Color::FromRgba8(60, 40, 120)},
                    {{540, 960}, {0, 0}, Color::FromRgba8(20, 90, 140)},
                    {{540, 560}, {0, 0}, Color::FromRgba8(16, 24, 40)},
                    {{-540, 560}, {0, 0}, Color::FromRgba8(16, 24, 40)}};
    sky.indices = {0, 1, 2, 0, 2, 3};
    list.items.push_back({sky, std::nullopt});
    list.items.push_back(TextItem("Tether", {-500, 700, 1000, 200}, 140, ink));
    DrawItem light = TextItem("Link every pair of dots and cover the whole board.", {-460, 540, 920, 140}, 44, ink,
                              "Quicksand-Light");
    list.items.push_back(light);

    list.items.push_back(RotatedQuad({-260, 260}, 300, 15, checker));
    list.items.push_back(Quad({60, 140, 420, 240}, Color::FromRgba8(231, 76, 60), ramp));

    // A scroll view: rows cut by the viewport, the last one half outside it.
    Rect viewport{-460, -260, 920, 300};
    list.items.push_back(Quad(viewport, Color::FromRgba8(30, 40, 64)));
    for (int i = 0; i < 4; ++i) {
      // The lower edges come to 0, -110, -220 and -330, while the viewport spans -260 to 40. The
      // first row shows its lower 40 units, the middle two are whole, and the last shows only its
      // top 20.
      DrawItem row = Quad({-440, -130.f - 110.f * i + 130.f, 880, 90},
                          i % 2 ? Color::FromRgba8(46, 204, 113) : Color::FromRgba8(52, 152, 219));
      row.clip = viewport;
      list.items.push_back(row);
      DrawItem label = TextItem("Row " + std::to_string(i + 1), {-420, -130.f - 110.f * i + 130.f, 400, 90}, 48, ink);
      std::get<DrawText>(label.what).alignH = eng::TextAlignH::Left;
      // A clip belongs to one item, so the label needs its own as well as the row behind it.
      label.clip = viewport;
      list.items.push_back(label);
    }

    DrawItem tilted = TextItem("tilted", {160, 420, 300, 100}, 56, Color::FromRgba8(241, 196, 15));
    std::get<DrawText>(tilted.what).rotationZ = -20;
    list.items.push_back(tilted);
    DrawItem right =
        TextItem("right aligned, wrapping onto a second line", {40, -560, 420, 200}, 40, ink, "Quicksand-Light");
    std::get<DrawText>(right.what).alignH = eng::TextAlignH::Right;
    list.items.push_back(right);
    list.items.push_back(TextItem("Уровень пройден", {-500, -400, 1000, 90}, 52, ink));
    list.items.push_back(TextItem("المرحلة 12", {-500, -700, 480, 90}, 52, ink));
    list.items.push_back(TextItem("ด่านที่ 12", {-500, -820, 480, 90}, 52, ink));

    for (const auto& [p, type] : trail.points) {
      // Presses and releases get 44-unit squares and moves 20-unit ones, so the ends of a stroke
      // stand out in the picture.
      float r = type == eng::PointerEvent::Type::Move ? 10.f : 22.f;
      list.items.push_back(Quad({p.x - r, p.y - r, 2 * r, 2 * r}, Color(1, 1, 1, 0.8f)));
    }
    return list;
  }

  std::string checker, ramp;
};

TEST_F(GoldenScene, ScriptedRenderMatchesTheCommittedPicture) {
  std::string missing;
  ASSERT_TRUE(sdl_test::FontsInstalled(&missing)) << "the golden scene needs fonts: " << missing;
  checker = AddTexture("checker", Checker());
  ramp = AddTexture("ramp", AlphaRamp());
  Trail* trail = eng::Object::Create("Trail")->AddComponent<Trail>();
  // Drawing from the live trail on each frame puts the marks of all events handled so far into the
  // screenshot.
  eng::World::Get().SetPhaseHandler(eng::Phase::Render, [&] { renderer->Render(Scene(*trail)); });

  auto script = eng::headless::ParseScript(
      "frames 1\n"
      "drag 120 1500 960 1700 12\n"
      "down 540 1250\n"
      "up 540 1250\n"
      "wait 0.05\n"
      "shot golden_scene\n");
  ASSERT_FALSE(script.error) << script.error->message;
  eng::headless::FrameRunner runner;
  eng::headless::ScriptPlayer player(runner, assets);
  ASSERT_EQ(player.Run(script.script), 0);
  // The tap gives a press and a release; the drag gives the other 14: a press, 12 moves and a
  // release. A lost or doubled event fails here by count, not just as a picture difference.
  EXPECT_EQ(trail->points.size(), 16u);

  std::string error;
  auto shot = test_images::ReadPng(assets / "golden_scene.png", &error);
  ASSERT_TRUE(shot) << error;
  // An empty verdict means the picture was accepted; otherwise the text becomes the failure
  // message.
  std::string verdict = test_images::CheckGolden(*shot, TETHER_SOURCE_DIR "/tests/platform_sdl/golden/scene.png",
                                                 TETHER_BINARY_DIR "/test-failures");
  EXPECT_EQ(verdict, "");
  // The message is evaluated only on failure, so front() is never called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
