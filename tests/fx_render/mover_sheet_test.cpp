// The movers at work, drawn offscreen: six frames of one small scene side by side
// (screenshots/movers_sheet.png). Every mover must change the picture from frame to frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/image_compare.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/render.h"
#include "engine/tween/tw.h"
#include "engine/ui/ui_all.h"
#include "fx/tween_collider.h"
#include "fx/tween_move.h"
#include "fx/tween_move_path.h"
#include "fx/tween_rotate.h"
#include "fx/tween_scale.h"

namespace {

using eng::Color;
using eng::Object;

// SetUp's offscreen renderer and each capture use this size, so a captured picture holds kW * kH *
// 3 bytes, which the copy loop's indexing relies on.
constexpr int kW = 360, kH = 640;  // a third of the canvas per frame

// Fixture for drawing without a window. It owns the renderer while the engine holds a raw pointer
// to it, and it gathers error lines that the test expects to be absent at the end.
class MoverSheet : public ::testing::Test {
 protected:
  // Each step leans on the one before: the SDL core must run before a renderer can be made, and
  // the renderer must exist before the engine is pointed at it. A failed ASSERT here skips the
  // test body, but TearDown still runs.
  void SetUp() override {
    eng::World::Reset();
    std::string error;
    ASSERT_TRUE(eng::sdl::StartCore(&error)) << error;
    renderer = eng::sdl::SdlRenderer::CreateOffscreen(kW, kH, &error);
    ASSERT_TRUE(renderer) << error;
    eng::SetRenderer(renderer.get());
    eng::UI::Install();
    eng::Tweens::Install();
    eng::Physics2D::Install();
    // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
  }
  // The engine lets go of the renderer before it is destroyed, so its raw pointer is not left
  // dangling. The sink goes last, so errors logged while the world is cleared still reach a live
  // vector.
  void TearDown() override {
    eng::SetRenderer(nullptr);
    eng::World::Reset();
    renderer.reset();
    eng::Log::SetSink(nullptr);
  }

  Object* Box(Object* parent, const std::string& name, glm::vec2 at, glm::vec2 size, Color c) {
    Object* o = eng::CreateUIObject(name, parent);
    o->transform().SetAnchoredPosition(at);
    o->transform().sizeDelta = size;
    o->AddComponent<eng::Image>()->color = c;
    return o;
  }
  void Label(Object* parent, const std::string& text, float y) {
    Object* o = eng::CreateUIObject("label", parent);
    o->transform().SetAnchoredPosition({0.f, y});
    o->transform().sizeDelta = {1000.f, 50.f};
    auto* t = o->AddComponent<eng::Text>();
    t->text = text;
    t->fontSize = 34.f;
    t->alignH = eng::TextAlignH::Left;
    t->color = Color::FromRgba8(200, 210, 230);
  }

  std::unique_ptr<eng::sdl::SdlRenderer> renderer;
  std::vector<std::string> errors;
};

TEST_F(MoverSheet, SixFramesOfTheMovers) {
  Object* canvas = eng::CreateCanvas("canvas");
  const Color gold = Color::FromRgba8(245, 190, 60), teal = Color::FromRgba8(60, 200, 190),
              rose = Color::FromRgba8(235, 90, 120), sky = Color::FromRgba8(90, 150, 245);
  // Rows from the top: move, move to (overshooting), rotate, scale, path with look-forward,
  // and a ball whose landing replays the ground's squash.
  float y = 780.f;
  Label(canvas, "TweenMove  (ping-pong)", y + 90.f);
  auto* move = Box(canvas, "move", {-400.f, y}, {80, 80}, gold)->AddComponent<TweenMove>();
  move->moveValue = {800.f, 0.f, 0.f};
  move->IsLocal = true;
  move->loopType = Tween::LoopType::Pingpong;
  move->time = 0.6f;

  // The row centres step down from 780: 550 here, then 290, -70 and -490.
  y -= 230.f;
  Label(canvas, "TweenMoveTo  (overshooting curve)", y + 90.f);
  auto* moveTo = Box(canvas, "moveTo", {-400.f, y}, {80, 80}, teal)->AddComponent<TweenMoveTo>();
  moveTo->startPosition = {-400.f, y, 0.f};
  moveTo->endPosition = {300.f, y, 0.f};
  moveTo->IsLocal = true;
  // The middle key raises the curve to 1.2 at 0.7 of the way, so x is carried to -400 + 1.2 * 700
  // = 440, 140 beyond the end, before settling at 300.
  moveTo->moveCurve = eng::AnimationCurve({{0.f, 0.f, 2.5f, 2.5f}, {0.7f, 1.2f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});

  y -= 260.f;
  Label(canvas, "TweenRotate / TweenScale  (ping-pong)", y + 130.f);
  auto* rotate = Box(canvas, "rotate", {-250.f, y}, {140, 140}, rose)->AddComponent<TweenRotate>();
  rotate->rotationValue = {0.f, 0.f, -180.f};
  rotate->IsLocal = true;
  auto* scale = Box(canvas, "scale", {200.f, y}, {100, 100}, sky)->AddComponent<TweenScale>();
  scale->scaleValue = {1.f, 1.f, 0.f};
  scale->loopType = Tween::LoopType::Pingpong;
  scale->time = 0.5f;

  y -= 360.f;
  Label(canvas, "TweenMovePath  (closed, looking forward)", y + 200.f);
  // The first and last nodes are equal, which closes the diamond.
  const std::vector<glm::vec3> nodes = {
      {-300.f, y, 0}, {0.f, y + 130.f, 0}, {300.f, y, 0}, {0.f, y - 130.f, 0}, {-300.f, y, 0}};
  for (const auto& n : nodes) Box(canvas, "node", {n.x, n.y}, {14, 14}, Color::FromRgba8(90, 100, 130));
  // The box starts at the canvas origin, off the path, so the tween has to place it. Its long 90 x
  // 36 shape makes the heading visible.
  auto* path = Box(canvas, "arrow", {0.f, 0.f}, {90, 36}, gold)->AddComponent<TweenMovePath>();
  path->nodes = nodes;
  path->lookForward = true;
  path->time = 1.2f;

  y -= 420.f;
  Label(canvas, "TweenCollider  (a landing replays the squash)", y + 160.f);
  // The ground's top edge is at -610 + 20 = -590 and the ball's lowest point at -430 - 30 = -460,
  // so the ball has 130 units to fall.
  Object* ground = Box(canvas, "ground", {0.f, y - 120.f}, {700, 40}, teal);
  ground->AddComponent<eng::BoxCollider2D>()->size = {700.f, 40.f};
  auto* squash = ground->AddComponent<TweenScaleTo>();
  squash->startScale = {1.3f, 0.4f, 1.f};
  squash->endScale = {1.f, 1.f, 1.f};
  // The squash must wait for the landing. If it started by itself, HasStarted at the end would
  // prove nothing about the collision.
  squash->isAutoStart = false;
  squash->time = 0.4f;
  Object* ball = Box(canvas, "ball", {0.f, y + 60.f}, {60, 60}, rose);
  eng::Rigidbody2D::Of(*ball);
  // The radius is half the 60-unit box, so the collider touches the ground where the drawn ball
  // does.
  ball->AddComponent<eng::CircleCollider2D>()->radius = 30.f;
  auto* hit = ground->AddComponent<TweenCollider>();
  hit->tweenTarget = squash->RefTo(squash);

  // Frames at 0.1, 0.3, ... 1.1 s, laid out three across.
  test_images::Image sheet;
  sheet.width = kW * 3;
  sheet.height = kH * 2;
  sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
  std::vector<std::vector<uint8_t>> frames;
  int frame = 0;
  for (int shot = 0; shot < 6; ++shot) {
    // Frame counts are 6, 18, 30, 42, 54 and 66. The frame counter lives outside the loop, so each
    // shot steps just the 12 frames since the last one.
    const int until = 6 + shot * 12;
    for (; frame < until; ++frame) eng::World::Get().Step(1.0 / 60);
    auto img = renderer->CaptureImage(kW, kH);
    ASSERT_TRUE(img);
    frames.push_back(img->rgb);
    // Shot 4, for example, goes to column 1 of row 1, at (360, 640).
    const int ox = (shot % 3) * kW, oy = (shot / 3) * kH;
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        // The capture has three bytes a pixel and the sheet four, hence the separate alpha of 255
        // below.
        const uint8_t* s = &img->rgb[(static_cast<size_t>(py) * kW + px) * 3];
        uint8_t* d = sheet.at(ox + px, oy + py);
        // A one-pixel frame line between the shots.
        const bool edge = px == 0 || py == 0;
        d[0] = edge ? 60 : s[0];
        d[1] = edge ? 60 : s[1];
        d[2] = edge ? 70 : s[2];
        d[3] = 255;
      }
  }
  // These are EXPECTs, so the sheet is still written when one fails and the picture can be looked
  // at.
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << "shot " << i;
  EXPECT_TRUE(squash->HasStarted()) << "the ball never landed";
  // The message is evaluated only on failure, so front() is not called on an empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  const auto dir = std::filesystem::path(TETHER_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(test_images::WritePng(dir / "movers_sheet.png", sheet, &error)) << error;
}

}  // namespace
