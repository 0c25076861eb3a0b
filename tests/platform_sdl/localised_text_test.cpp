// The term table through the real text path: every font it names is installed, no text of
// any language draws a box, Arabic lays out right to left, a language's own CJK font wins;
// writes a sheet of a few terms in all 13 languages (screenshots/localisation_sheet.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/l10n/localization.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "sdl_fixture.h"

namespace {

using eng::Color;
using eng::DrawList;
using eng::DrawText;
using eng::Localization;
using eng::Rect;
using sdl_test::OffscreenTest;
using sdl_test::TextItem;

const uint8_t kBlack[3] = {0, 0, 0};

class LocalisedTextTest : public OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    std::string missing;
    if (!sdl_test::FontsInstalled(&missing)) GTEST_FAIL() << "fonts missing: " << missing;
    eng::Resources::AddSearchRoot(std::string(TETHER_SOURCE_DIR) + "/assets");
    Localization::Reset();
    ASSERT_TRUE(Localization::LoadDefaultTable());
  }
  void TearDown() override {
    Localization::Reset();
    OffscreenTest::TearDown();
  }
  static std::string Text(const std::string& term, const std::string& language) {
    return Localization::TryTranslate(term, language).value_or(term);
  }
  // Ink per pixel column of a drawn picture.
  static std::vector<int> Columns(const test_images::Image& img) {
    std::vector<int> out(img.width);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) out[x] += img.at(x, y)[0] > 96;
    return out;
  }
};

TEST_F(LocalisedTextTest, EveryFontTermNamesAnInstalledFont) {
  for (const auto& lang : Localization::Languages())
    for (const char* term : {"Quicksand-Light", "Quicksand-Bold"}) {
      auto font = Localization::TryTranslate(term, lang.name);
      ASSERT_TRUE(font) << term << " in " << lang.name;
      EXPECT_TRUE(renderer->HasFont(*font)) << *font << " (" << lang.name << ") is not installed";
    }
  EXPECT_FALSE(renderer->HasFont("NoSuchFont-Bold"));
}

TEST_F(LocalisedTextTest, NoTextOfAnyLanguageDrawsABox) {
  for (const auto& lang : Localization::Languages()) {
    std::string light = Text("Quicksand-Light", lang.name), bold = Text("Quicksand-Bold", lang.name);
    for (const auto& term : Localization::Terms())
      for (const std::string& font : {light, bold}) {
        std::string missing = renderer->MissingGlyphs(Text(term, lang.name), font);
        EXPECT_TRUE(missing.empty()) << term << " in " << lang.name << " (" << font << ") lacks \"" << missing << "\"";
      }
    EXPECT_TRUE(renderer->MissingGlyphs(lang.nativeName, bold).empty()) << lang.nativeName;
  }
}

TEST_F(LocalisedTextTest, ArabicReadsRightToLeft) {
  // An Arabic paragraph puts its first word on the right, so "مرحبا abc" must look like
  // the left-to-right "abc مرحبا": Latin on the left, Arabic on the right.
  Rect r{-500, -100, 1000, 200};
  auto draw = [&](const std::string& text) {
    DrawList list;
    list.clearColor = Color(0, 0, 0);
    auto item = TextItem(text, r, 60, Color::White(), "NotoSansArabic-Bold");
    std::get<DrawText>(item.what).alignH = eng::TextAlignH::Left;
    list.items.push_back(item);
    return Draw(list);
  };
  auto rtl = Columns(draw("مرحبا abc")), ltr = Columns(draw("abc مرحبا")), arabic = Columns(draw("مرحبا"));
  auto first = [](const std::vector<int>& c) {
    return int(std::find_if(c.begin(), c.end(), [](int v) { return v; }) - c.begin());
  };
  int x0 = first(ltr);
  ASSERT_LT(x0, int(ltr.size()));
  // The first 20 columns of ink: the "a" of "abc" in both, not the Arabic word's last letter.
  int same = 0, differs = 0;
  for (int x = x0; x < x0 + 20; ++x) {
    same += std::abs(rtl[x] - ltr[x]) <= 1;
    differs += std::abs(arabic[x] - ltr[x]) > 1;
  }
  EXPECT_GE(same, 18);
  EXPECT_GE(differs, 5);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LocalisedTextTest, LanguageFontPicksTheHanGlyphsOfThatLanguage) {
  // U+76F4 is drawn differently in Japanese and Simplified Chinese type.
  auto draw = [&](const std::string& font) {
    DrawList list;
    list.clearColor = Color(0, 0, 0);
    list.items.push_back(TextItem("直", {-200, -200, 400, 400}, 300, Color::White(), font));
    return Draw(list);
  };
  auto jp = draw("NotoSansCJKjp-Bold"), sc = draw("NotoSansCJKsc-Bold"), jp2 = draw("NotoSansCJKjp-Bold");
  EXPECT_EQ(test_images::Compare(jp, jp2, 0).meanAbsDiff, 0.0);
  EXPECT_GT(test_images::Compare(jp, sc, 16).meanAbsDiff, 0.05);
}

// A few terms in every language, each row set in that language's fonts and direction.
class LocalisationSheet : public LocalisedTextTest {
 protected:
  void SetUp() override {
    width = 1080;
    height = 1920;
    LocalisedTextTest::SetUp();
  }
};

TEST_F(LocalisationSheet, AllLanguages) {
  DrawList list;
  list.clearColor = Color::FromRgba8(14, 22, 44);
  const float rowHeight = 1920.f / 13;
  const Color gold = Color::FromRgba8(255, 214, 102), white = Color::White(), soft = Color::FromRgba8(160, 178, 215);
  int row = 0;
  for (const auto& lang : Localization::Languages()) {
    const std::string bold = Text("Quicksand-Bold", lang.name), light = Text("Quicksand-Light", lang.name);
    const float y = 960 - rowHeight * float(row + 1);  // the row's lower edge
    const auto start = lang.rightToLeft ? eng::TextAlignH::Right : eng::TextAlignH::Left;
    list.items.push_back(sdl_test::Quad({-540, y + 2, 1080, rowHeight - 4},
                                        row % 2 ? Color::FromRgba8(24, 34, 62) : Color::FromRgba8(30, 44, 78)));
    auto add = [&](std::string text, float top, float height, float size, Color c, const std::string& font) {
      auto item = TextItem(std::move(text), {-510, y + rowHeight - top - height, 1020, height}, size, c, font);
      auto& t = std::get<DrawText>(item.what);
      t.alignH = start;
      t.wrap = false;
      list.items.push_back(item);
    };
    add(lang.nativeName + "  ·  " + lang.name + "  ·  " + bold, 8, 34, 24, soft, bold);
    add(eng::FormatText("{0} {1}", {Text("Stage", lang.name), "12"}) + "    " + Text("StageClear", lang.name) + "    " +
            Text("Settings", lang.name),
        40, 52, 40, gold, bold);
    add(Text("QuitContent", lang.name) + "  " + Text("ShopTitle", lang.name), 94, 44, 30, white, light);
    ++row;
  }
  auto img = Draw(list);
  auto dir = std::filesystem::path(TETHER_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(test_images::WritePng(dir / "localisation_sheet.png", img, &error)) << error;
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Wrapped paragraphs in popup-sized boxes: line breaks of spaced, CJK, Thai and Arabic text.
TEST_F(LocalisationSheet, WrappedParagraphs) {
  DrawList list;
  list.clearColor = Color::FromRgba8(14, 22, 44);
  const float boxW = 500, boxH = 262;
  int i = 0;
  for (const auto& lang : Localization::Languages()) {
    const float x = i % 2 ? 20 : -520, y = 960 - 10 - boxH * float(i / 2 + 1);
    list.items.push_back(sdl_test::Quad({x, y + 4, boxW, boxH - 8}, Color::FromRgba8(30, 44, 78)));
    auto item = TextItem(Text("BlackHoleIntro", lang.name), {x + 16, y + 12, boxW - 32, boxH - 24}, 30, Color::White(),
                         Text("Quicksand-Light", lang.name));
    std::get<DrawText>(item.what).alignH = lang.rightToLeft ? eng::TextAlignH::Right : eng::TextAlignH::Left;
    std::get<DrawText>(item.what).alignV = eng::TextAlignV::Top;
    list.items.push_back(item);
    ++i;
  }
  auto img = Draw(list);
  auto dir = std::filesystem::path(TETHER_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(test_images::WritePng(dir / "localisation_wrapped.png", img, &error)) << error;
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
