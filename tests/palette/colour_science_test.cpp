// CIEDE2000 against published reference pairs, and sanity of the CVD simulation matrices.
#include <gtest/gtest.h>

#include "colour_science.h"

namespace {

using artgen::Lab;

// Compares the colour functions with known numbers and with properties they must keep. The
// reference pairs feed the distance test directly, while the vision test chains simulation, Lab
// conversion and distance, so an error in any of the three can show there. The functions are
// called with plain values and the tests share no changing state, so their order does not matter.
struct RefPair {
  Lab x, y;
  double de;
};

// Sharma, Wu, Dalal (2005) table 1: hue wrap-around, the blue-region rotation term, near-neutrals.
const RefPair kSharma[] = {
    {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
    {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
    {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
    {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
    {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
    {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
    {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
    {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

TEST(Ciede2000, MatchesPublishedPairsBothWays) {
  for (const RefPair& p : kSharma) {
    // The tolerance matches the four decimals the reference distances are given with.
    EXPECT_NEAR(artgen::Ciede2000(p.x, p.y), p.de, 1e-4) << p.x.L << "," << p.x.a << "," << p.x.b;
    // Swapping the colours must not change the distance, which catches a hue difference or mean
    // that depends on argument order.
    EXPECT_NEAR(artgen::Ciede2000(p.y, p.x), p.de, 1e-4);
  }
  EXPECT_DOUBLE_EQ(artgen::Ciede2000({40, 10, -20}, {40, 10, -20}), 0.0);
}

TEST(Lab, WhiteAndPrimariesLandWhereExpected) {
  const Lab white = artgen::SrgbToLab({1, 1, 1});
  // White is the reference point of Lab, so it must have full lightness and no colour on either
  // axis.
  EXPECT_NEAR(white.L, 100.0, 0.01);
  EXPECT_NEAR(white.a, 0.0, 0.01);
  EXPECT_NEAR(white.b, 0.0, 0.01);
  const Lab red = artgen::SrgbToLab({1, 0, 0});
  EXPECT_NEAR(red.L, 53.24, 0.05);
  EXPECT_NEAR(red.a, 80.09, 0.1);
  EXPECT_NEAR(red.b, 67.20, 0.1);
}

TEST(SimulateVision, KeepsGreysAndMergesTheConfusedPairs) {
  for (artgen::Vision v : artgen::kAllVisions)
    for (double g : {0.0, 0.2, 0.5, 1.0}) {
      const artgen::Rgb s = artgen::SimulateVision(v, {g, g, g});
      // A grey has equal channels, so it comes through unchanged when each matrix row sums to 1.
      // The margin leaves room for rounded coefficients.
      for (double c : s) EXPECT_NEAR(c, g, 2e-3) << artgen::VisionName(v);
    }
  // Both colours are simulated first and measured afterwards, so the result is the difference as
  // seen with that kind of vision.
  auto de = [](artgen::Vision v, artgen::Rgb x, artgen::Rgb y) {
    return artgen::Ciede2000(artgen::SrgbToLab(artgen::SimulateVision(v, x)),
                             artgen::SrgbToLab(artgen::SimulateVision(v, y)));
  };
  // Each deficiency confuses its classic pair far more than normal vision does.
  const artgen::Rgb red{0.8, 0.25, 0.2}, green{0.45, 0.55, 0.15}, cream{1.0, 0.9, 0.5}, pink{0.95, 0.75, 0.85};
  // The limit is relative to normal vision: the pair must lose more than half of its distance.
  EXPECT_LT(de(artgen::Vision::kDeutan, red, green), 0.5 * de(artgen::Vision::kNormal, red, green));
  EXPECT_LT(de(artgen::Vision::kProtan, red, green), 0.5 * de(artgen::Vision::kNormal, red, green));
  EXPECT_LT(de(artgen::Vision::kTritan, cream, pink), 0.5 * de(artgen::Vision::kNormal, cream, pink));
  // And the matrices are not swapped: tritanopia keeps red and green apart.
  EXPECT_GT(de(artgen::Vision::kTritan, red, green), 0.5 * de(artgen::Vision::kNormal, red, green));
}

TEST(Contrast, FollowsWcagDefinition) {
  // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so white on black gives
  // 1.05 / 0.05 = 21.
  EXPECT_NEAR(artgen::ContrastRatio({0, 0, 0}, {1, 1, 1}), 21.0, 1e-9);
  EXPECT_NEAR(artgen::ContrastRatio({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}), 1.0, 1e-12);
}

}  // namespace
