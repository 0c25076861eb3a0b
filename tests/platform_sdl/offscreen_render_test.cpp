// Offscreen drawing of meshes: placement through the screen mapping, textures, blending,
// clipping, bad input, and screenshots.
#include <gtest/gtest.h>
#include <zstd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/sprite_sheet.h"
#include "engine/engine.h"
#include "engine/platform/sdl/picture_warmer.h"
#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "sdl_fixture.h"

namespace {

using eng::Color;
using eng::DrawList;
using eng::Rect;
using sdl_test::OffscreenTest;
using sdl_test::PixelAt;
using sdl_test::Quad;

void ExpectRgb(const uint8_t* p, int r, int g, int b, int tol, const char* where) {
  EXPECT_NEAR(p[0], r, tol) << where;
  EXPECT_NEAR(p[1], g, tol) << where;
  EXPECT_NEAR(p[2], b, tol) << where;
}

DrawList Background(Color c = Color::FromRgba8(0, 0, 64)) {
  DrawList list;
  list.clearColor = c;
  return list;
}

TEST_F(OffscreenTest, TheOffscreenSizeIsTheScreen) {
  EXPECT_EQ(eng::Screen::width(), width);
  EXPECT_EQ(eng::Screen::height(), height);
  EXPECT_EQ(renderer->size(), glm::ivec2(width, height));
}

TEST_F(OffscreenTest, MeshesLandWhereTheScreenMapsThem) {
  DrawList list = Background();
  list.items.push_back(Quad({-540, -960, 540, 960}, Color(1, 0, 0)));  // lower-left quarter
  eng::DrawMesh gradient;                                              // upper band, red to green
  gradient.vertices = {{{-540, 960}, {0, 0}, Color(1, 0, 0)},
                       {{540, 960}, {0, 0}, Color(0, 1, 0)},
                       {{540, 480}, {0, 0}, Color(0, 1, 0)},
                       {{-540, 480}, {0, 0}, Color(1, 0, 0)}};
  gradient.indices = {0, 1, 2, 0, 2, 3};
  list.items.push_back({gradient, std::nullopt});
  auto img = Draw(list);
  ExpectRgb(PixelAt(img, {-270, -480}), 255, 0, 0, 0, "inside the quad");
  ExpectRgb(PixelAt(img, {270, -480}), 0, 0, 64, 0, "right of the quad");
  ExpectRgb(PixelAt(img, {-270, 200}), 0, 0, 64, 0, "above the quad");
  ExpectRgb(PixelAt(img, {-536, 700}), 255, 0, 0, 12, "gradient, left end");
  ExpectRgb(PixelAt(img, {536, 700}), 0, 255, 0, 12, "gradient, right end");
  ExpectRgb(PixelAt(img, {0, 700}), 128, 128, 0, 12, "gradient, middle");
  // The quad's edge sits on the pixel the mapping gives: world x=0 is pixel 135.
  ExpectRgb(img.at(134, 400), 255, 0, 0, 0, "last pixel column inside");
  ExpectRgb(img.at(135, 400), 0, 0, 64, 0, "first pixel column outside");
}

TEST_F(OffscreenTest, TexturesSampleByUvAndTintByVertexColour) {
  test_images::Image tex{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  std::string path = AddTexture("quads", tex);
  EXPECT_EQ(renderer->TextureSize(path), glm::ivec2(2, 2));
  DrawList list = Background(Color(0, 0, 0));
  list.items.push_back(Quad({-400, 0, 800, 800}, Color::White(), path));
  list.items.push_back(Quad({-400, -900, 800, 800}, Color(0.5f, 0.5f, 0.5f), path));
  auto img = Draw(list);
  ExpectRgb(PixelAt(img, {-200, 600}), 255, 0, 0, 2, "top left texel");
  ExpectRgb(PixelAt(img, {200, 600}), 0, 255, 0, 2, "top right texel");
  ExpectRgb(PixelAt(img, {-200, 200}), 0, 0, 255, 2, "bottom left texel");
  ExpectRgb(PixelAt(img, {200, 200}), 255, 255, 255, 2, "bottom right texel");
  ExpectRgb(PixelAt(img, {200, -700}), 128, 128, 128, 2, "white texel tinted grey");
  ExpectRgb(PixelAt(img, {-200, -300}), 128, 0, 0, 2, "red texel tinted grey");
}

TEST_F(OffscreenTest, TexturedQuadsReachingPastTheTargetStayWhole) {
  // A backdrop wider than the screen: both triangles must still cover what is on screen.
  // Quadrants of 32 x 32 texels (the software path rounds tiny textures' texel ranges).
  test_images::Image tex{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
  const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* c = colours[(y >= 32) * 2 + (x >= 32)];
      uint8_t* p = tex.at(x, y);
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
  std::string path = AddTexture("wide", tex);
  DrawList list = Background(Color(0, 0, 0));
  list.items.push_back(Quad({-1536, -1920, 3072, 3840}, Color::White(), path));
  auto img = Draw(list);
  ExpectRgb(PixelAt(img, {-400, 800}), 255, 0, 0, 2, "top left quarter");
  ExpectRgb(PixelAt(img, {400, 800}), 0, 255, 0, 2, "top right quarter");
  ExpectRgb(PixelAt(img, {-400, -800}), 0, 0, 255, 2, "bottom left quarter");
  ExpectRgb(PixelAt(img, {400, -800}), 255, 255, 255, 2, "bottom right quarter");
}

TEST_F(OffscreenTest, AlphaIsStraightNotPremultiplied) {
  std::string half = AddTexture("half", {1, 1, {255, 255, 255, 128}});
  DrawList list = Background(Color(0, 0, 0));
  list.items.push_back(Quad({-540, 0, 1080, 960}, Color(1, 1, 1, 0.5f)));
  list.items.push_back(Quad({-540, -960, 1080, 960}, Color::White(), half));
  auto img = Draw(list);
  ExpectRgb(PixelAt(img, {0, 480}), 128, 128, 128, 2, "half-alpha vertex colour");
  ExpectRgb(PixelAt(img, {0, -480}), 128, 128, 128, 2, "half-alpha texel");
}

TEST_F(OffscreenTest, ClipRectanglesCutItemsAndNeverLeak) {
  DrawList list = Background();
  eng::DrawItem clipped = Quad({-540, -960, 1080, 1920}, Color(0, 1, 0));
  clipped.clip = Rect{-200, -200, 400, 400};
  list.items.push_back(clipped);
  // Clipped away completely: must draw nothing (an empty SDL clip would mean "no clip").
  eng::DrawItem gone = Quad({-540, -960, 1080, 1920}, Color(1, 0, 0));
  gone.clip = Rect{5000, 5000, 10, 10};
  list.items.push_back(gone);
  // Unclipped again afterwards.
  list.items.push_back(Quad({-540, 800, 1080, 160}, Color(1, 1, 0)));
  auto img = Draw(list);
  ExpectRgb(PixelAt(img, {0, 0}), 0, 255, 0, 0, "inside the clip");
  ExpectRgb(PixelAt(img, {-300, 0}), 0, 0, 64, 0, "left of the clip");
  ExpectRgb(PixelAt(img, {0, -300}), 0, 0, 64, 0, "below the clip");
  ExpectRgb(PixelAt(img, {-500, -900}), 0, 0, 64, 0, "far corner");
  ExpectRgb(PixelAt(img, {-500, 900}), 255, 255, 0, 0, "unclipped item after clipped ones");
}

TEST_F(OffscreenTest, MissingTexturesAndBadIndicesAreReportedOnceAndSkipped) {
  DrawList list = Background();
  list.items.push_back(Quad({-540, -960, 1080, 1920}, Color::White(), "Test/not_there"));
  eng::DrawItem bad = Quad({-540, -960, 1080, 1920}, Color(1, 0, 0));
  std::get<eng::DrawMesh>(bad.what).indices = {0, 1, 7};
  list.items.push_back(bad);
  Draw(list);
  auto img = Draw(list);
  ExpectRgb(PixelAt(img, {0, 0}), 0, 0, 64, 0, "nothing drawn");
  EXPECT_EQ(errors.size(), 2u) << "one line per problem, not one per frame";
  EXPECT_EQ(renderer->TextureSize("Test/not_there"), std::nullopt);
  EXPECT_EQ(renderer->TextureSize("../escape"), std::nullopt);
}

TEST_F(OffscreenTest, ScreenshotsHoldWhatWasDrawn) {
  DrawList list = Background();
  list.items.push_back(Quad({-540, -960, 540, 960}, Color(1, 0.5f, 0)));
  auto drawn = Draw(list);
  auto file = assets / "shot.png";
  ASSERT_TRUE(renderer->SaveScreenshot(file));
  auto saved = test_images::ReadPng(file);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->rgba, drawn.rgba);
  EXPECT_FALSE(std::filesystem::exists(assets / "shot.png.tmp"));

  EXPECT_FALSE(renderer->SaveScreenshot(assets / "no_such_folder" / "shot.png"));
  EXPECT_FALSE(errors.empty());
}

}  // namespace

namespace {

TEST_F(OffscreenTest, UnusedPicturesAreReleasedAndLoadAgainOnUse) {
  test_images::Image red{1, 1, {255, 0, 0, 255}};
  std::string kept = AddTexture("kept", red), dropped = AddTexture("dropped", red),
              hidden = AddTexture("hidden", red), dying = AddTexture("dying", red);
  for (auto& p : {kept, dropped, hidden, dying}) ASSERT_TRUE(renderer->TextureSize(p));
  EXPECT_EQ(renderer->cachedTextureCount(), 4u);

  eng::Object* canvas = eng::CreateCanvas("Canvas");
  eng::CreateUIObject("Kept", canvas)->AddComponent<eng::Image>()->texture = kept;
  eng::Object* off = eng::CreateUIObject("Hidden", canvas);
  off->AddComponent<eng::Image>()->texture = hidden;
  off->SetActive(false);  // inactive objects still hold their pictures
  eng::Object* going = eng::CreateUIObject("Dying", canvas);
  going->AddComponent<eng::Image>()->texture = dying;
  eng::Destroy(going);  // a destroy already asked for counts as gone

  EXPECT_EQ(eng::Resources::UnloadUnusedAssets(), 2u);
  EXPECT_EQ(renderer->cachedTextureCount(), 2u);
  EXPECT_EQ(eng::Resources::UnloadUnusedAssets(), 0u);
  EXPECT_EQ(renderer->TextureSize(dropped), glm::ivec2(1, 1)) << "a released picture loads again";
  EXPECT_TRUE(errors.empty());
}

TEST_F(OffscreenTest, ASceneLoadKeepsWhatTheNewScenesFirstFramesDraw) {
  test_images::Image red{1, 1, {255, 0, 0, 255}};
  std::string late = AddTexture("late", red), left = AddTexture("left", red);
  for (auto& p : {late, left}) ASSERT_TRUE(renderer->TextureSize(p));
  // No graphic holds either at the load: the new scene sets `late` in its second frame.
  EXPECT_EQ(eng::Resources::UnloadUnusedAssetsAfterFirstFrames(), 0u);
  EXPECT_EQ(renderer->cachedTextureCount(), 2u);
  DrawList bare = Background(), withLate = Background();
  withLate.items.push_back(Quad({-100, -100, 200, 200}, Color::White(), late));
  Draw(bare);
  Draw(withLate);
  for (int i = 3; i < eng::sdl::TextureCache::kSettleFrames; ++i) Draw(withLate);
  EXPECT_EQ(renderer->cachedTextureCount(), 2u) << "nothing goes before the first frames are drawn";
  Draw(withLate);
  EXPECT_EQ(renderer->cachedTextureCount(), 1u) << "the picture no first frame drew went";
  ASSERT_TRUE(renderer->TextureSize(left));
  EXPECT_EQ(renderer->cachedTextureCount(), 2u) << "the one drawn stayed, the one left loads again";
  EXPECT_TRUE(errors.empty());
}

}  // namespace

namespace {

// A window-like frame: translucent backdrop layers, a clipped item, then what may change.
DrawList LayeredFrame(float pulseAlpha, const std::string& clock) {
  DrawList list = Background(Color::FromRgba8(10, 20, 30));
  list.items.push_back(Quad({-700, -1000, 1400, 2000}, Color(0.2f, 0.4f, 0.6f, 1.f)));
  list.items.push_back(Quad({-540, -300, 1080, 900}, Color(0.9f, 0.5f, 0.1f, 0.6f)));
  eng::DrawItem clipped = Quad({-300, -300, 600, 600}, Color(0.1f, 0.9f, 0.3f, 0.5f));
  clipped.clip = Rect{-200, -200, 400, 400};
  list.items.push_back(clipped);
  list.items.push_back(Quad({-540, -960, 1080, 1920}, Color(0.02f, 0.03f, 0.08f, 0.28f)));  // a veil
  list.items.push_back(Quad({-100, -500, 200, 200}, Color(1.f, 1.f, 1.f, pulseAlpha)));
  list.items.push_back(sdl_test::TextItem(clock, {-300, 600, 600, 120}, 80, Color::White()));
  return list;
}

}  // namespace

// The window keeps the unchanged beginning of the list drawn apart and redraws only where
// items changed, starting from a copy of it; the picture must be the one a full redraw gives.
TEST_F(OffscreenTest, KeepingTheUnchangedBeginningDrawsTheSamePixels) {
  auto& impl = renderer->impl();
  impl.skipUnchanged = true;
  Draw(LayeredFrame(0.8f, "1.25"));
  const auto kept = Draw(LayeredFrame(0.4f, "1.50"));
  EXPECT_TRUE(impl.drewLast);
  if (impl.target) {
    EXPECT_EQ(impl.prefixItems, 4u);  // up to the veil
    EXPECT_EQ(impl.drawnItems, 2u) << "only the pulse and the clock are drawn again";
    EXPECT_LT(impl.redrawnPixels, width * height / 4);
  }
  const auto again = Draw(LayeredFrame(0.4f, "1.50"));
  EXPECT_FALSE(impl.drewLast) << "an unchanged list is not drawn again";
  impl.skipUnchanged = false;
  const auto full = Draw(LayeredFrame(0.4f, "1.50"));
  ASSERT_EQ(kept.rgba.size(), full.rgba.size());
  EXPECT_TRUE(kept.rgba == full.rgba) << "the kept beginning changed the picture";
  EXPECT_TRUE(again.rgba == full.rgba);
  // A change early in the list redraws the beginning too.
  impl.skipUnchanged = true;
  DrawList changed = LayeredFrame(0.4f, "1.50");
  changed.items[1] = Quad({-540, -300, 1080, 900}, Color(0.1f, 0.5f, 0.9f, 0.6f));
  const auto early = Draw(changed);
  if (impl.target) {
    EXPECT_EQ(impl.prefixItems, 1u);
  }
  impl.skipUnchanged = false;
  EXPECT_TRUE(early.rgba == Draw(changed).rgba);
}

// Opaque pieces at full alpha (a solid colour, a picture of its own, an atlas sprite) are drawn
// without blending; the pixels must be exactly those blending gives. Translucent ones, and
// sprites with clear texels, still blend.
TEST_F(OffscreenTest, OpaquePiecesDrawnWithoutBlendingGiveTheSamePixels) {
  test_images::Image photo{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
  for (int i = 0; i < 16 * 16; ++i) {
    photo.rgba[i * 4] = static_cast<uint8_t>(i * 7);
    photo.rgba[i * 4 + 1] = static_cast<uint8_t>(255 - i * 3);
  }
  test_images::Image cover{8, 8, std::vector<uint8_t>(8 * 8 * 4, 200)}, half = cover;
  for (int i = 0; i < 8 * 8; ++i) cover.rgba[i * 4 + 3] = half.rgba[i * 4 + 3] = 255;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) half.rgba[(y * 8 + x) * 4 + 3] = 0;
  std::filesystem::create_directories(assets / "Sprites");
  std::string error;
  ASSERT_TRUE(test_images::WritePng(assets / "Sprites" / "cover.png", cover, &error)) << error;
  ASSERT_TRUE(test_images::WritePng(assets / "Sprites" / "half.png", half, &error)) << error;
  const std::string picture = AddTexture("photo", photo);
  DrawList list = Background(Color::FromRgba8(10, 20, 30));
  list.items.push_back(Quad({-540, -960, 1080, 1920}, Color(0.2f, 0.3f, 0.5f, 0.6f)));
  list.items.push_back(Quad({-500, 300, 600, 500}, Color(0.7f, 0.1f, 0.3f)));             // solid
  list.items.push_back(Quad({-200, 100, 700, 600}, Color(0.9f, 0.8f, 1.f), picture));     // its own picture, tinted
  list.items.push_back(Quad({-500, -500, 500, 500}, Color::White(), "Sprites/cover"));     // an atlas sprite
  list.items.push_back(Quad({-300, -300, 600, 500}, Color(1.f, 1.f, 1.f, 0.5f)));         // translucent
  list.items.push_back(Quad({100, -800, 400, 400}, Color::White(), "Sprites/half"));       // clear texels
  list.items.push_back(Quad({-500, -900, 500, 300}, Color(1.f, 1.f, 1.f, 0.7f), picture));  // faded
  auto& impl = renderer->impl();
  impl.skipUnchanged = false;
  impl.opaqueWithoutBlending = false;
  const long long before = impl.opaqueCalls;
  const auto blended = Draw(list);
  EXPECT_EQ(impl.opaqueCalls, before);
  impl.opaqueWithoutBlending = true;
  const auto unblended = Draw(list);
  if (!impl.surface) {
    EXPECT_GE(impl.opaqueCalls - before, 3) << "the three opaque pieces";
  }
  EXPECT_TRUE(unblended.rgba == blended.rgba);
}

namespace {

// Three board cells: a translucent plate, a pulse over it and a dot over the pulse, after a
// full-screen backdrop; `covered` lays sprites over the pulses of the second cell (its left half
// clear) and the third (opaque). Only the pulses change from frame to frame, unless a case
// changes more.
DrawList CellsFrame(float pulseAlpha, float firstPulseSize, bool covered = false) {
  DrawList list = Background(Color::FromRgba8(10, 20, 30));
  list.items.push_back(Quad({-540, -960, 1080, 1920}, Color(0.2f, 0.3f, 0.5f, 0.8f)));
  for (int k = 0; k < 3; ++k) {
    const float x = -300.f + 300.f * static_cast<float>(k);
    const float size = k == 0 ? firstPulseSize : 100.f;
    list.items.push_back(Quad({x - 100, -100, 200, 200}, Color(0.9f, 0.6f, 0.2f, 0.7f)));
    list.items.push_back(Quad({x - size / 2, -50, size, 100}, Color(1.f, 1.f, 1.f, pulseAlpha)));
    if (covered && k > 0)
      list.items.push_back(Quad({x - 80, -80, 160, 160}, Color::White(), k == 1 ? "Sprites/half" : "Sprites/cover"));
    list.items.push_back(Quad({x - 30, -30, 60, 60}, Color(0.1f, 0.8f, 0.4f, 0.5f)));
  }
  return list;
}

}  // namespace

// The window redraws only the places items changed in (both where they were and where they
// are), cut to those places, over the picture it kept, whether it keeps that picture in a
// texture or in the window itself. Each frame must still equal a full redraw, also when a
// change grows onto other items and shrinks back, when items come and go, and when an opaque
// sprite over a change hides it.
TEST_F(OffscreenTest, RedrawingOnlyWhatChangedDrawsTheSamePixels) {
  test_images::Image opaque{8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)}, half = opaque;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) half.rgba[(y * 8 + x) * 4 + 3] = 0;
  std::filesystem::create_directories(assets / "Sprites");
  std::string error;
  ASSERT_TRUE(test_images::WritePng(assets / "Sprites" / "cover.png", opaque, &error)) << error;
  ASSERT_TRUE(test_images::WritePng(assets / "Sprites" / "half.png", half, &error)) << error;
  auto& impl = renderer->impl();
  if (!impl.target) GTEST_SKIP() << "the software renderer redraws whole frames";
  struct Case {
    const char* what;
    DrawList list;
    bool redraws;
    long long mostPixels;  // redrawn, at most
  };
  auto pulseChanged = [](int cell) {
    DrawList list = CellsFrame(0.3f, 100, true);
    for (auto& v : std::get<eng::DrawMesh>(list.items[cell == 1 ? 5 : 9].what).vertices) v.color.a = 0.9f;
    return list;
  };
  auto clippedPulse = [](float alpha) {  // the first pulse, half outside a clip (a scroll view's)
    DrawList list = CellsFrame(0.3f, 100);
    list.items[2] = Quad({-400, -50, 200, 100}, Color(1.f, 1.f, 1.f, alpha));
    list.items[2].clip = Rect{-330, -80, 90, 160};
    return list;
  };
  DrawList fewer = CellsFrame(0.3f, 100);
  fewer.items.erase(fewer.items.begin() + 3, fewer.items.begin() + 5);  // the first pulse and dot go
  // Each frame follows the one before it.
  const Case cases[] = {
      {"the pulses changed", CellsFrame(0.4f, 100), true, 3 * 28 * 28},
      {"nothing changed", CellsFrame(0.4f, 100), false, 0},
      {"the first pulse reaches over the second cell", CellsFrame(0.4f, 500), true, 270 * 40},
      {"the pulse shrinks back", CellsFrame(0.6f, 100), true, 270 * 40},
      {"two items go", fewer, true, 3 * 60 * 60},
      {"and come back", CellsFrame(0.3f, 100), true, 3 * 60 * 60},
      {"sprites cover the second pulse by half and the third whole", CellsFrame(0.3f, 100, true), true, 2 * 50 * 50},
      {"the third pulse changes under its opaque sprite: hidden", pulseChanged(2), false, 0},
      {"the second pulse changes: the sprite's clear half shows it", pulseChanged(1), true, 28 * 28},
      {"the covers go and the first pulse is clipped", clippedPulse(0.5f), true, 3 * 60 * 60},
      {"the clipped pulse changes", clippedPulse(0.9f), true, 30 * 30},
  };
  // With `marked`, each list says which items changed from the one before it (as the UI's build
  // does), and the renderer looks only at those.
  uint32_t serial = 0;
  auto marks = [&](DrawList list, const DrawList* before) {
    list.serial = ++serial;
    list.since = before && before->items.size() == list.items.size() ? before->serial : 0;
    list.changed.assign(list.items.size(), 1);
    for (size_t i = 0; list.since && i < list.items.size(); ++i)
      list.changed[i] = !eng::SameDrawItem(list.items[i], before->items[i]);
    return list;
  };
  for (const auto& [inPlace, marked] : {std::pair{false, false}, {true, false}, {true, true}}) {
    SCOPED_TRACE(inPlace ? "drawn in place" : "drawn into a texture");
    SCOPED_TRACE(marked ? "changes marked" : "compared");
    if (inPlace && !impl.inPlace) {
      // The hidden window's own buffer keeps its pixels: no present ever swaps it.
      SDL_DestroyTexture(impl.target);
      impl.target = nullptr;
      impl.inPlace = true;
      impl.ResizeTarget(width, height);
    }
    impl.skipUnchanged = true;
    DrawList last = marks(CellsFrame(0.8f, 100), nullptr);
    Draw(last);
    for (const Case& c : cases) {
      const DrawList list = marked ? marks(c.list, &last) : c.list;
      last = list;
      impl.skipUnchanged = true;
      const auto redrawn = Draw(list);
      EXPECT_EQ(impl.drewLast, c.redraws) << c.what;
      if (c.redraws) {
        EXPECT_LE(impl.redrawnPixels, c.mostPixels) << c.what;
      }
      impl.skipUnchanged = false;
      const auto full = Draw(list);
      ASSERT_EQ(redrawn.rgba.size(), full.rgba.size());
      const test_images::Difference d = test_images::Compare(redrawn, full, 0);
      EXPECT_EQ(d.maxDiff, 0) << c.what << ": " << (1 - d.fractionWithin) * 100 << " % of pixels differ";
      impl.skipUnchanged = true;
      Draw(list);  // what the next case changes from
    }
  }
  EXPECT_TRUE(errors.empty());
}

namespace sdl_test {

// Offscreen OpenGL hands each drawn frame to the driver to finish: nothing else ends a frame there
// (no present), and a driver left with a queue of frames keeps every texture they used, deleted or
// not (a 40-clear script once peaked at 2.1 GB headless against 160 MB in a window).
TEST_F(OffscreenTest, EachDrawnFrameIsFinishedByTheDriver) {
  auto& impl = renderer->impl();
  if (!impl.hiddenWindow) GTEST_SKIP() << "the software renderer draws at once";
  const long long before = renderer->driverFlushes();
  int drawn = 0;
  DrawList list;
  for (int i = 0; i < 120; ++i) {
    // A clock that changes every frame: a new text texture each time, the old one released.
    list.items.clear();
    list.items.push_back(Quad({-540, -960, 1080, 1920}, Color(0.1f, 0.1f, 0.2f, 1.f)));
    list.items.push_back(TextItem("Time " + std::to_string(i), {-300, -50, 600, 100}, 60, Color::White()));
    renderer->Render(list);
    drawn += impl.drewLast ? 1 : 0;
  }
  EXPECT_EQ(drawn, 120);
  EXPECT_EQ(renderer->driverFlushes() - before, 120);
  renderer->Render(list);  // the same frame again: nothing drawn, nothing to finish
  EXPECT_FALSE(impl.drewLast);
  EXPECT_EQ(renderer->driverFlushes() - before, 120);
}

}  // namespace sdl_test

namespace {

// The art tools' sheet as they write it: the sprites bled, packed and compressed.
void WriteSheet(const std::filesystem::path& dir, const std::vector<std::pair<std::string, test_images::Image>>& sprites) {
  std::vector<test_images::Image> bled;
  std::vector<sheet::Picture> in;
  for (const auto& [name, img] : sprites) bled.push_back(img);
  for (auto& img : bled) {
    sheet::BleedClearTexels(img.rgba.data(), img.width, img.height, img.width * 4, sheet::kBleedRings);
    in.push_back({img.width, img.height, img.rgba.data(), img.width * 4});
  }
  const sheet::Sheet packed = sheet::Pack(in);
  sheet::FileHead head;
  head.width = packed.width;
  head.height = packed.height;
  for (size_t i = 0; i < sprites.size(); ++i)
    head.sprites.push_back({sprites[i].first, packed.places[i].x, packed.places[i].y, sprites[i].second.width,
                            sprites[i].second.height});
  std::string z(ZSTD_compressBound(packed.rgba.size()), '\0');
  z.resize(ZSTD_compress(z.data(), z.size(), packed.rgba.data(), packed.rgba.size(), 3));
  std::ofstream(dir / "sprites.sheet", std::ios::binary) << sheet::WriteFileHead(head, z.size()) << z;
}

// Sprites drawn before the sheet is read come from pictures of their own; from the second frame
// on they come from the sheet, and the pixels are the same. A sheet that does not match the
// sprites beside it is left for packing them at run time.
TEST_F(OffscreenTest, SpritesDrawTheSameBeforeAndAfterTheSheetArrives) {
  test_images::Image ring{16, 16, std::vector<uint8_t>(16 * 16 * 4, 0)}, bar{24, 6, std::vector<uint8_t>(24 * 6 * 4, 255)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
      uint8_t* p = &ring.rgba[(y * 16 + x) * 4];
      p[0] = static_cast<uint8_t>(x * 16), p[1] = 200, p[2] = static_cast<uint8_t>(y * 16);
      p[3] = d < 20 ? 255 : d < 50 ? 128 : 0;
    }
  const std::vector<std::pair<std::string, test_images::Image>> sprites = {{"ring", ring}, {"bar", bar}};
  std::filesystem::create_directories(assets / "Sprites");
  for (const auto& [name, img] : sprites) ASSERT_TRUE(test_images::WritePng(assets / "Sprites" / (name + ".png"), img));
  WriteSheet(assets / "Sprites", sprites);
  auto& impl = renderer->impl();
  if (!impl.target) GTEST_SKIP() << "the software renderer keeps whole pictures";
  auto frame = [](Color clear) {  // a new clear colour redraws the whole frame
    DrawList list = Background(clear);
    list.items.push_back(Quad({-500, -300, 700, 700}, Color::White(), "Sprites/ring"));
    list.items.push_back(Quad({-300, -800, 600, 150}, Color(0.8f, 0.4f, 1.f), "Sprites/bar"));
    list.items.push_back(Quad({0, 200, 77, 61}, Color(1.f, 0.5f, 0.2f, 0.7f), "Sprites/ring"));
    return list;
  };
  const auto before = Draw(frame(Color(0, 0, 0.25f)));
  EXPECT_FALSE(impl.textures->Get("Sprites/ring").inAtlas) << "the first frame waits for no sheet";
  Draw(frame(Color(0, 0, 0.5f)));
  EXPECT_TRUE(impl.textures->Get("Sprites/ring").inAtlas);
  EXPECT_TRUE(impl.textures->Get("Sprites/bar").inAtlas);
  const auto after = Draw(frame(Color(0, 0, 0.25f)));
  EXPECT_EQ(before.rgba, after.rgba);
  EXPECT_TRUE(errors.empty());

  // A sprite the sheet does not hold: everything is packed here, and the log says why.
  ASSERT_TRUE(test_images::WritePng(assets / "Sprites" / "extra.png", bar));
  impl.textures = std::make_unique<eng::sdl::TextureCache>(impl.renderer);
  impl.textures->EnableAtlas(true);
  const auto packedHere = Draw(frame(Color(0, 0, 0.25f)));
  EXPECT_TRUE(impl.textures->Get("Sprites/extra").inAtlas);
  EXPECT_EQ(before.rgba, packedHere.rgba);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("does not match the sprites beside it"), std::string::npos) << errors[0];
}

// Pictures warmed ahead draw exactly as pictures decoded when asked for; what the frame decoded
// is the next start's list, and a list's odd lines (not asset paths, a missing picture) are
// left out or fall back to decoding as usual, with the usual error.
TEST_F(OffscreenTest, WarmedPicturesDrawAsDecodedOnesAndTheFrameListsWhatItDecoded) {
  test_images::Image a{20, 12, std::vector<uint8_t>(20 * 12 * 4, 0)}, b{8, 8, std::vector<uint8_t>(8 * 8 * 4, 0)};
  for (size_t i = 0; i < a.rgba.size(); ++i) a.rgba[i] = static_cast<uint8_t>(i * 7 % 251);
  for (size_t i = 0; i < b.rgba.size(); i += 4) b.rgba[i + 1] = 255, b.rgba[i + 3] = i % 8 ? 255 : 0;
  const std::string pa = AddTexture("a", a), pb = AddTexture("b", b);
  DrawList list = Background(Color(0, 0, 0.25f));
  list.items.push_back(Quad({-500, -300, 700, 700}, Color::White(), pa));
  list.items.push_back(Quad({-300, -800, 600, 150}, Color(0.8f, 0.4f, 1.f), pb));
  list.items.push_back(Quad({0, 500, 100, 100}, Color::White(), "Test/missing"));
  auto& impl = renderer->impl();
  impl.skipUnchanged = false;  // the same list drawn twice, whole both times
  eng::sdl::WarmPictures({});
  const auto decoded = Draw(list);
  EXPECT_EQ(eng::sdl::TakeDecodedPictures(), (std::vector<std::string>{pa, pb}));
  ASSERT_EQ(errors.size(), 1u);  // the missing picture

  impl.textures = std::make_unique<eng::sdl::TextureCache>(impl.renderer);
  errors.clear();
  eng::sdl::WarmPictures({pb, "../outside", "memory:held", "Test/missing", pa, pb});
  const auto warmed = Draw(list);
  EXPECT_EQ(decoded.rgba, warmed.rgba);
  EXPECT_EQ(eng::sdl::TakeDecodedPictures(), (std::vector<std::string>{pa, pb}));
  eng::sdl::DropWarmPictures();
  ASSERT_EQ(errors.size(), 1u) << "said once, by the cache, not by the worker";
  EXPECT_NE(errors[0].find("Test/missing"), std::string::npos) << errors[0];
}

// A window leaves the sheet unread while its first scene draws a few sprites of their own; the
// next scene's first frame waits for it, and it is read once loose sprites pile up or the player
// presses something.
TEST_F(OffscreenTest, AWindowReadsTheSheetForALaterSceneAPileOfSpritesOrAPress) {
  test_images::Image dot{8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)};
  std::vector<std::pair<std::string, test_images::Image>> sprites;
  for (int i = 0; i < 12; ++i) sprites.push_back({"s" + std::to_string(i), dot});
  std::filesystem::create_directories(assets / "Sprites");
  for (const auto& [name, img] : sprites) ASSERT_TRUE(test_images::WritePng(assets / "Sprites" / (name + ".png"), img));
  WriteSheet(assets / "Sprites", sprites);
  auto& impl = renderer->impl();
  if (!impl.target) GTEST_SKIP() << "the software renderer keeps whole pictures";
  auto fresh = [&] {
    impl.textures = std::make_unique<eng::sdl::TextureCache>(impl.renderer);
    impl.textures->EnableAtlas(true);
    return impl.textures.get();
  };
  // Frames as a window polls them (never waiting): one sprite, many frames, no sheet.
  eng::sdl::TextureCache* cache = fresh();
  for (int frame = 0; frame < 30; ++frame) {
    cache->Poll(false);
    EXPECT_FALSE(cache->Get("Sprites/s0").inAtlas) << "frame " << frame;
  }
  cache->EvictExcept({});  // the next scene
  cache->Poll(false);
  EXPECT_TRUE(cache->Get("Sprites/s0").inAtlas) << "the next scene's first frame draws from the sheet";
  EXPECT_TRUE(cache->Get("Sprites/s11").inAtlas);

  // Sprites one by one on one scene: the sheet is read once they pile up, and put in when it is.
  cache = fresh();
  cache->Poll(false);
  for (int i = 0; i < 12; ++i) cache->Get("Sprites/s" + std::to_string(i));
  cache->Poll(false);
  EXPECT_FALSE(cache->Get("Sprites/s0").inAtlas);
  cache->Poll(false);  // starts the read
  for (int i = 0; i < 2000 && !cache->Get("Sprites/s0").inAtlas; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cache->Poll(false);
  }
  EXPECT_TRUE(cache->Get("Sprites/s0").inAtlas);

  // A press: read from the next frame on, put in when it is.
  cache = fresh();
  cache->Poll(false);
  cache->Get("Sprites/s0");
  cache->Poll(false);
  cache->Poll(false);
  EXPECT_FALSE(cache->Get("Sprites/s0").inAtlas);
  cache->ReadSheetSoon();
  for (int i = 0; i < 2000 && !cache->Get("Sprites/s0").inAtlas; ++i) {
    cache->Poll(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(cache->Get("Sprites/s0").inAtlas);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
