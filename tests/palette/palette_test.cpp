// The pair palette stays distinct, vivid and readable on the dark cells for every vision type.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "colour_science.h"
#include "core/cell_palette.h"

namespace {

using artgen::Vision;

std::vector<artgen::Rgb> Palette() {
  std::vector<artgen::Rgb> out;
  for (const eng::Color& c : DefaultPairColors()) out.push_back({c.r, c.g, c.b});
  return out;
}

double MinDistance(Vision v, size_t prefix) {
  const auto pal = Palette();
  double m = std::numeric_limits<double>::max();
  for (size_t i = 0; i < prefix; ++i)
    for (size_t j = i + 1; j < prefix; ++j)
      m = std::min(m, artgen::Ciede2000(artgen::SrgbToLab(artgen::SimulateVision(v, pal[i])),
                                        artgen::SrgbToLab(artgen::SimulateVision(v, pal[j]))));
  return m;
}

TEST(CellPalette, HasSixteenOpaqueColoursInRange) {
  ASSERT_GE(kCellPaletteSize, 16);
  for (const eng::Color& c : DefaultPairColors()) {
    EXPECT_EQ(c.a, 1.0f);
    for (float v : {c.r, c.g, c.b}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  }
}

// Thresholds sit just under the values measured for the committed palette (docs/palette.md),
// so a hand edit that makes two colours collide fails here.
struct Floor {
  Vision vision;
  double all16;   // every pair
  double first5;  // the colours small stages use
};
const Floor kFloors[] = {
    {Vision::kNormal, 14.0, 23.3},
    {Vision::kProtan, 9.6, 9.7},
    {Vision::kDeutan, 9.4, 10.2},
    {Vision::kTritan, 9.5, 16.3},
};

TEST(CellPalette, PairsStayApartUnderEveryVision) {
  for (const Floor& f : kFloors) {
    EXPECT_GE(MinDistance(f.vision, DefaultPairColors().size()), f.all16) << artgen::VisionName(f.vision);
    EXPECT_GE(MinDistance(f.vision, 5), f.first5) << artgen::VisionName(f.vision);
  }
}

TEST(CellPalette, EveryColourStandsOutOnTheDarkCell) {
  const artgen::Rgb cell{0x1B / 255.0, 0x22 / 255.0, 0x34 / 255.0};  // lightest part of cell_bg
  for (const auto& c : Palette()) {
    const artgen::Lab lab = artgen::SrgbToLab(c);
    EXPECT_GE(artgen::ContrastRatio(c, cell), 3.5) << c[0] << "," << c[1] << "," << c[2];
    EXPECT_GE(lab.L, 50.0);
    EXPECT_GE(artgen::LabChroma(lab), 38.0);  // vivid, no greys
  }
}

TEST(CellPalette, OpensWithTheClassicHues) {
  // Red, blue, green, yellow, orange: CIELAB hue angle windows, in palette order.
  const double windows[][2] = {{20, 50}, {270, 310}, {130, 170}, {80, 105}, {50, 80}};
  const auto pal = Palette();
  for (size_t i = 0; i < std::size(windows); ++i) {
    const double h = artgen::LabHueDegrees(artgen::SrgbToLab(pal[i]));
    EXPECT_GE(h, windows[i][0]) << "entry " << i;
    EXPECT_LE(h, windows[i][1]) << "entry " << i;
  }
}

}  // namespace
