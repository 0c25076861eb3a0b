// Text through the offscreen renderer: placement, colour, alignment, wrapping, rotation,
// measuring and Arabic shaping.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/platform/sdl/text_renderer.h"
#include "engine/screen.h"
#include "sdl_fixture.h"

namespace {

using eng::Color;
using eng::DrawList;
using eng::DrawText;
using eng::Rect;
using sdl_test::Box;
using sdl_test::LitBox;
using sdl_test::OffscreenTest;
using sdl_test::TextItem;

// Draws or measures text and judges it by the box of lit pixels on black, so no reference picture
// is needed. TextTest sets the picture size, starts the base fixture and fails early when fonts
// are missing; DrawOne then gives the lit box and PixelRect the box to compare it with.
// MeasureText works in world units and lit boxes in pixels, so comparing the two needs the factor
// 2.
const uint8_t kBlack[3] = {0, 0, 0};

class TextTest : public OffscreenTest {
 protected:
  // The size is set before the base set-up, which creates the renderer from it. A fatal failure
  // here makes gtest skip the test body.
  void SetUp() override {
    width = 540;
    height = 960;  // half scale: 2 world units per pixel
    OffscreenTest::SetUp();
    std::string missing;
    if (!sdl_test::FontsInstalled(&missing)) GTEST_FAIL() << "fonts missing: " << missing;
  }
  Box DrawOne(const eng::DrawItem& item) {
    DrawList list;
    list.clearColor = Color(0, 0, 0);
    list.items.push_back(item);
    return LitBox(Draw(list), kBlack);
  }
  DrawText& TextOf(eng::DrawItem& item) { return std::get<DrawText>(item.what); }
  // The rect in pixels: x0, y0 (top), x1, y1 (bottom).
  Box PixelRect(Rect r) {
    // World y grows upwards and pixel y downwards, so the upper world edge r.y + r.height gives
    // y0. A rect of 800 by 200 units becomes 400 by 100 pixels.
    glm::vec2 a = eng::Screen::WorldToScreen({r.x, r.y + r.height}),
              b = eng::Screen::WorldToScreen({r.x + r.width, r.y});
    return {int(a.x), int(a.y), int(b.x), int(b.y)};
  }
};

TEST_F(TextTest, TextLandsInsideItsRectInItsColour) {
  Rect r{-400, -100, 800, 200};
  DrawList list;
  list.clearColor = Color(0, 0, 0);
  list.items.push_back(TextItem("Tether", r, 120, Color(1, 0, 0)));
  auto img = Draw(list);
  Box lit = LitBox(img, kBlack), rect = PixelRect(r);
  ASSERT_FALSE(lit.empty());
  EXPECT_GE(lit.x0, rect.x0);
  EXPECT_LE(lit.x1, rect.x1);
  EXPECT_GE(lit.y0, rect.y0);
  EXPECT_LE(lit.y1, rect.y1);
  // Smoothed glyph edges blend red with black, so green and blue have to stay 0 across the whole
  // box, not just inside the strokes.
  for (int y = lit.y0; y <= lit.y1; ++y)
    for (int x = lit.x0; x <= lit.x1; ++x) {
      const uint8_t* p = img.at(x, y);
      ASSERT_EQ(p[1], 0) << "at " << x << "," << y;
      ASSERT_EQ(p[2], 0);
    }
  // The cached white line is tinted per draw: the same text in blue comes out blue.
  std::get<DrawText>(list.items[0].what).color = Color(0, 0, 1);
  auto blue = Draw(list);
  Box b = LitBox(blue, kBlack);
  const uint8_t* mid = nullptr;
  // Looks along the middle row for a strongly blue pixel, since a gap between letters or a
  // smoothed edge would prove nothing.
  for (int x = b.x0; x <= b.x1 && !mid; ++x)
    if (blue.at(x, (b.y0 + b.y1) / 2)[2] > 200) mid = blue.at(x, (b.y0 + b.y1) / 2);
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid[0], 0);
}

// Lines drawn as quads from the glyph atlas have the pixels of the same line rendered whole by
// SDL_ttf, exactly, in every script we ship: the same shaping, the same glyph images, and glyphs
// whose boxes overlap put together as SDL_ttf puts them.
TEST_F(TextTest, AtlasLinesHaveTheWholeLinesPixels) {
  auto& text = *renderer->impl().text;
  struct Case {
    const char* text;
    float size;  // world units; half a pixel each here
    const char* font;
  };
  const Case cases[] = {
      {"Tether AVATAR Tef fi 0/4 12.34", 48, "Quicksand-Bold"},
      {"Wavy jog, quartz fox.", 44, "Quicksand-Light"},
      {"مرحبا بالعالم 12", 48, "NotoSansArabic-Bold"},
      {"Stage 12 مرحلة", 60, "NotoSansArabic-Regular"},
      {"สวัสดีครับ ผู้เล่น", 48, "NotoSansThai-Bold"},
      {"こんにちは世界、直", 54, "NotoSansCJKjp-Bold"},
      {"你好，世界", 48, "NotoSansCJKsc-Regular"},
      {"안녕하세요", 48, "NotoSansCJKkr-Bold"},
      {"Привет, мир", 50, "Quicksand-Bold"},
      {"Ünïcödé ÀÉÎ", 40, "Quicksand-Light"},
  };
  for (const Case& c : cases) {
    DrawList list;
    list.clearColor = Color(0.1f, 0.1f, 0.2f);
    auto item = TextItem(c.text, {-520, -100, 1040, 200}, c.size, Color(1.f, 0.85f, 0.4f), c.font);
    TextOf(item).wrap = false;
    list.items.push_back(item);
    auto left = item;
    TextOf(left).rect.y -= 300;
    TextOf(left).alignH = eng::TextAlignH::Left;
    list.items.push_back(left);
    ASSERT_EQ(eng::sdl::SizeStep(static_cast<int>(c.size / 2)), static_cast<int>(c.size / 2)) << "a step: drawn 1:1";
    text.UseAtlas(false);
    const auto whole = Draw(list);
    const long long made = text.texturesMade();
    text.UseAtlas(true);
    DrawList blank;  // another backdrop: the next frame is drawn whole, not kept from this one
    blank.clearColor = Color(0, 0, 0);
    Draw(blank);
    const auto atlas = Draw(list);
    EXPECT_EQ(atlas.rgba, whole.rgba) << c.text;
    EXPECT_LE(text.texturesMade() - made, 1) << "at most the first atlas page: " << c.text;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A full atlas makes room by emptying the page drawn from least lately (its lines come back from
// new glyphs), and a line that finds every page in use this frame is rendered whole: the pixels
// stay those of lines rendered whole, and the pages stay within their bound.
TEST_F(TextTest, AFullAtlasMakesRoomAndDrawsTheSamePixels) {
  auto& text = *renderer->impl().text;
  DrawList blank;
  blank.clearColor = Color(0, 0, 0);
  // The second and fourth share no glyph with each other or with "Tether".
  const std::vector<std::string> frames = {"Tether", "QUICK BROWN FJORD", "Tether", "daily 12.34 wavy", "Tether"};
  auto frame = [&](const std::string& words) {
    DrawList list;
    list.clearColor = Color(0.1f, 0.1f, 0.2f);
    list.items.push_back(TextItem(words, {-500, -100, 1000, 200}, 48, Color::White()));
    Draw(blank);
    return Draw(list);
  };
  text.UseAtlas(false);
  std::vector<test_images::Image> whole;
  for (const auto& words : frames) whole.push_back(frame(words));
  text.UseAtlas(true);
  text.LimitAtlas(48, 1);  // one page of some six glyphs of 24 px
  const long long before = text.texturesMade();
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frame(frames[i]).rgba, whole[i].rgba) << frames[i];
    EXPECT_LE(text.atlasPages(), 1u) << frames[i];
  }
  // The page, and the capitals rendered whole: they need more than it holds.
  EXPECT_GE(text.texturesMade() - before, 1 + 1);
  EXPECT_GE(text.atlasPagesEmptied(), 1) << "the page made room, and the lines drawn from it came back";
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A ticking clock or a counter is quads from the atlas: a frame whose only change is its digits
// renders nothing with FreeType and makes no texture.
TEST_F(TextTest, AClockTickOrACountRendersNothingAndMakesNoTexture) {
  auto& text = *renderer->impl().text;
  auto frame = [&](const std::string& clock, const std::string& count) {
    DrawList list;
    list.clearColor = Color(0.1f, 0.1f, 0.2f);
    list.items.push_back(TextItem("Time", {-300, 400, 600, 100}, 48, Color::White()));
    eng::DrawItem item = TextItem(clock, {-300, 200, 600, 120}, 64, Color(1.f, 0.9f, 0.3f));
    TextOf(item).alignH = eng::TextAlignH::Left;
    list.items.push_back(item);
    list.items.push_back(TextItem(count, {-300, 0, 600, 120}, 56, Color::White(), "Quicksand-Light"));
    return Draw(list);
  };
  frame("12.34", "Moves 0/4");
  const long long renders = text.renders(), made = text.texturesMade();
  for (const char* tick : {"12.35", "12.36", "13.07", "99.99", "0.00", "100.25", "1:02.50"}) {
    frame(tick, "Moves 0/4");
    EXPECT_EQ(text.renders(), renders) << tick;
    EXPECT_EQ(text.texturesMade(), made) << tick;
  }
  for (const char* count : {"Moves 1/4", "Moves 2/4", "Moves 3/4", "Moves 12/40", "Moves 987/1000"}) {
    frame("1:02.50", count);
    EXPECT_EQ(text.renders(), renders) << count;
    EXPECT_EQ(text.texturesMade(), made) << count;
  }
}

// A caption shrinking to fit (down to 70 %, a few per cent a step) makes no texture for any of its
// sizes: each size costs one render of each of its glyphs, into the atlas pages already there.
TEST_F(TextTest, ACaptionShrinkingToFitMakesNoTextureForItsSizes) {
  auto& text = *renderer->impl().text;
  auto draw = [&](float size) {
    DrawList list;
    list.clearColor = Color(0.1f, 0.1f, 0.2f);
    list.items.push_back(TextItem("Time", {-300, 400, 600, 100}, 80, Color::White()));  // 40 px: no caption size
    auto item = TextItem("Daily puzzle", {-300, 0, 600, 120}, size, Color::White());
    TextOf(item).wrap = false;
    list.items.push_back(item);
    return Draw(list);
  };
  draw(64);
  const long long made = text.texturesMade();
  std::set<int> sizes;
  long long renders = text.renders();
  for (float size = 64 * 0.97f; size >= 64 * 0.7f; size *= 0.97f) {
    const int px = static_cast<int>(std::lround(size / 2));
    const bool fresh = sizes.insert(px).second && px != 32;
    draw(size);
    EXPECT_EQ(text.texturesMade(), made) << size;
    // "Daily puzzle": nine glyphs with ink, each once (l and z come twice, the space has none).
    EXPECT_EQ(text.renders() - renders, fresh ? 9 : 0) << size;
    renders = text.renders();
  }
  EXPECT_GE(sizes.size(), 5u);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInsideTheRect) {
  Rect r{-500, -400, 1000, 800};
  Box rect = PixelRect(r);
  struct Case {
    eng::TextAlignH h;
    eng::TextAlignV v;
  };
  for (auto c :
       {Case{eng::TextAlignH::Left, eng::TextAlignV::Top}, Case{eng::TextAlignH::Right, eng::TextAlignV::Bottom},
        Case{eng::TextAlignH::Center, eng::TextAlignV::Middle}}) {
    auto item = TextItem("Hello", r, 80, Color::White());
    TextOf(item).alignH = c.h;
    TextOf(item).alignV = c.v;
    Box lit = DrawOne(item);
    ASSERT_FALSE(lit.empty());
    const int slack = 12;  // side bearings and the font's space above capitals
    switch (c.h) {
      case eng::TextAlignH::Left:
        EXPECT_LE(lit.x0 - rect.x0, slack);
        break;
      case eng::TextAlignH::Right:
        EXPECT_LE(rect.x1 - lit.x1, slack);
        break;
      case eng::TextAlignH::Center:
        // Sums of opposite edges are twice the centre, so a limit of 4 allows the centres to be 2
        // pixels apart; the vertical check allows 6.
        EXPECT_LE(std::abs((lit.x0 + lit.x1) - (rect.x0 + rect.x1)), 4);
        break;
    }
    switch (c.v) {
      case eng::TextAlignV::Top:
        EXPECT_LE(lit.y0 - rect.y0, slack);
        break;
      case eng::TextAlignV::Bottom:
        EXPECT_LE(rect.y1 - lit.y1, slack);
        break;
      case eng::TextAlignV::Middle:
        EXPECT_LE(std::abs((lit.y0 + lit.y1) - (rect.y0 + rect.y1)), 12);
        break;
    }
  }
}

TEST_F(TextTest, LongTextWrapsInsideTheRectAndMeasuringAgrees) {
  const std::string sentence = "Link every pair of dots and fill the whole board";
  Rect r{-200, -600, 400, 1200};
  auto item = TextItem(sentence, r, 60, Color::White());
  Box lit = DrawOne(item), rect = PixelRect(r);
  EXPECT_GE(lit.x0, rect.x0 - 2);
  EXPECT_LE(lit.x1, rect.x1 + 2);
  const DrawText& t = TextOf(item);
  glm::vec2 oneLine = renderer->MeasureText(t, 0), wrapped = renderer->MeasureText(t, r.width);
  EXPECT_GT(oneLine.x, r.width);
  EXPECT_LE(wrapped.x, r.width);
  EXPECT_GE(wrapped.y, oneLine.y * 3) << "at least three lines";
  // Lit pixels times 2 give world units. The slack of one font size covers line height that no
  // glyph fills.
  EXPECT_NEAR((lit.y1 - lit.y0) * 2.f, wrapped.y, 60.f) << "drawn height matches the measured one";

  TextOf(item).wrap = false;
  Box single = DrawOne(item);
  EXPECT_GT(single.x1 - single.x0, rect.x1 - rect.x0) << "without wrapping it runs past the rect";
  EXPECT_LT(single.y1 - single.y0, 50);
}

TEST_F(TextTest, HardLineBreaksAndSpacingStackLines) {
  auto item = TextItem("one\ntwo\nthree", {-500, -500, 1000, 1000}, 60, Color::White());
  glm::vec2 tight = renderer->MeasureText(TextOf(item), 0);
  TextOf(item).lineSpacing = 2.f;
  glm::vec2 loose = renderer->MeasureText(TextOf(item), 0);
  TextOf(item).text = "one";
  float lineHeight = renderer->MeasureText(TextOf(item), 0).y;
  // Three lines are one line height plus two advances: if one line is 75 and three are 225, gaps
  // is 150, and double spacing should give 75 + 300.
  float gaps = tight.y - lineHeight;  // two line advances
  EXPECT_GT(gaps, 60.f * 1.6f);
  EXPECT_NEAR(loose.y - lineHeight, 2 * gaps, 4.f) << "double spacing doubles the advances";
}

TEST_F(TextTest, RotationTurnsTheTextAboutTheRectCentre) {
  auto item = TextItem("Rotated", {-300, -100, 600, 200}, 80, Color::White());
  Box flat = DrawOne(item);
  TextOf(item).rotationZ = 90;
  Box turned = DrawOne(item);
  EXPECT_GT(flat.x1 - flat.x0, 2 * (flat.y1 - flat.y0));
  EXPECT_GT(turned.y1 - turned.y0, 2 * (turned.x1 - turned.x0));
  // Sums are twice the centre again, so 8 lets it move by 4 pixels while width and height swap.
  EXPECT_NEAR(turned.x0 + turned.x1, flat.x0 + flat.x1, 8);
  EXPECT_NEAR(turned.y0 + turned.y1, flat.y0 + flat.y1, 8);
}

TEST_F(TextTest, ArabicIsShapedIntoJoinedForms) {
  // Joined beh forms are much narrower than isolated ones; unshaped text keeps isolated widths.
  DrawText one, three;
  one.text = "\u0628";
  three.text = "\u0628\u0628\u0628";
  one.fontSize = three.fontSize = 80;
  float isolated = renderer->MeasureText(one, 0).x, joined = renderer->MeasureText(three, 0).x;
  // If the isolated letter measures 40 units, three unjoined ones take 120 and the joined word has
  // to stay below 96.
  EXPECT_LT(joined, 3 * isolated * 0.8f);
}

TEST_F(TextTest, EveryShippedScriptDrawsSomething) {
  for (const char* text : {"Привет", "안녕하세요", "こんにちは", "你好", "สวัสดี", "مرحبا", "Ünïcödé"}) {
    Box lit = DrawOne(TextItem(text, {-500, -100, 1000, 200}, 80, Color::White()));
    EXPECT_FALSE(lit.empty()) << text;
  }
  // errors.front() is evaluated only when the check fails, so an empty vector is never read.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
