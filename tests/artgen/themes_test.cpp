// Theme pictures: size, edges that continue into the neighbours, darkness, and themes.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "art_fixture.h"

namespace {

using artgen_test::Load;

std::string ThemePath(int n) { return "Themes/theme_" + std::to_string(n) + ".webp"; }

const uint8_t* Pixel(const artgen::Rgba8Image& img, int x, int y) {
  return &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
}

TEST(Themes, TwentyOpaquePicturesAtHalfResolution) {
  for (int n = 1; n <= 20; ++n) {
    const auto img = Load(ThemePath(n));
    ASSERT_EQ(img.width, 768) << n;
    ASSERT_EQ(img.height, 960) << n;
    for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255) << n;
  }
}

TEST(Themes, EachRightEdgeContinuesIntoTheNextLeftEdge) {
  for (int n = 1; n <= 20; ++n) {
    const auto a = Load(ThemePath(n));
    const auto b = Load(ThemePath(n % 20 + 1));  // the strip wraps, so 20 meets 1 too
    double diff = 0;
    for (int y = 0; y < a.height; ++y)
      for (int c = 0; c < 3; ++c) diff += std::abs(Pixel(a, a.width - 1, y)[c] - Pixel(b, 0, y)[c]);
    EXPECT_LT(diff / (a.height * 3.0), 2.0) << "seam after theme " << n;
  }
}

TEST(Themes, TopRowHasNoStarsToStretch) {
  // The game draws the top row stretched upward into the backdrop: a spot brighter or darker
  // than the row around it shows there as a streak.
  auto luma = [](const uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; };
  for (int n = 1; n <= 20; ++n) {
    const auto img = Load(ThemePath(n));
    double worst = 0;
    for (int x = 20; x < img.width - 20; ++x) {
      double around = 0;
      for (int k = -20; k <= 20; ++k) around += luma(Pixel(img, x + k, 0));
      worst = std::max(worst, std::abs(luma(Pixel(img, x, 0)) - around / 41));
    }
    EXPECT_LT(worst, 3.0) << "theme " << n;
  }
}

TEST(Themes, MiddleIsDarkEnoughForTheBoard) {
  // Rec. 709 luma of the area the board covers (middle 70% wide, 25-85% high), 0..255.
  for (int n = 1; n <= 20; ++n) {
    const auto img = Load(ThemePath(n));
    double sum = 0, count = 0;
    for (int y = img.height / 4; y < img.height * 85 / 100; ++y)
      for (int x = img.width * 15 / 100; x < img.width * 85 / 100; ++x) {
        const uint8_t* p = Pixel(img, x, y);
        sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        count += 1;
      }
    EXPECT_LT(sum / count, 70.0) << "theme " << n;
  }
}

TEST(Themes, JsonHoldsTheMeasuredTopAndBottomColours) {
  const auto bytes = artgen::ReadFile(artgen_test::Generated() / "Themes/themes.json");
  const auto doc = nlohmann::json::parse(bytes.begin(), bytes.end());
  const auto& themes = doc.at("themes");
  ASSERT_EQ(themes.size(), 20u);
  for (int n = 1; n <= 20; ++n) {
    const auto& t = themes[static_cast<size_t>(n - 1)];
    EXPECT_EQ(t.at("id").get<int>(), n);
    const auto img = Load(ThemePath(n));
    // The top colour is the mean of the top 48 rows; spot-check it against the first row.
    for (const char* key : {"top", "bottom"}) {
      const auto rgba = t.at(key).get<std::vector<int>>();
      ASSERT_EQ(rgba.size(), 4u);
      EXPECT_EQ(rgba[3], 255);
      const int y = key[0] == 't' ? 0 : img.height - 1;
      double mean[3] = {0, 0, 0};
      for (int x = 0; x < img.width; ++x)
        for (int c = 0; c < 3; ++c) mean[c] += Pixel(img, x, y)[c] / static_cast<double>(img.width);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgba[static_cast<size_t>(c)], mean[c], 12.0) << n << " " << key;
    }
  }
}

}  // namespace
