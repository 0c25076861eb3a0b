// PNG pictures for tests: reading, writing, and comparing against committed golden images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_images {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // row-major, top row first
  uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);
bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error = nullptr);

struct Difference {
  bool sameSize = false;
  double meanAbsDiff = 0;     // over every channel of every pixel, in 0..255
  double fractionWithin = 0;  // pixels whose channels all differ by at most the tolerance
  int maxDiff = 0;
  // The longest straight line (row or column) of neighbouring pixels that differ by more than
  // the seam tolerance: scattered edge noise stays short, a seam or outline runs long.
  int longestRun = 0;
};
Difference Compare(const Image& a, const Image& b, int pixelTolerance, int seamTolerance = 255);

struct Tolerance {
  double maxMeanAbsDiff = 2.0;       // out of 255
  double minFractionWithin = 0.995;  // of pixels...
  int pixelTolerance = 16;           // ...within this per channel
  // No line of more than maxRun pixels, across or down, may differ by more than seamTolerance:
  // a 1-pixel seam across a road differs along the road's width (17 px on a 15 x 15 board at
  // 540 x 960), while two rasterisers disagree on scattered edge pixels only.
  int seamTolerance = 40;
  int maxRun = 6;
};

// Checks `actual` against the golden PNG. With TETHER_UPDATE_GOLDEN=1 in the environment
// the golden file is (re)written instead. On a mismatch `<stem>.actual.png` and
// `<stem>.diff.png` go to `failDir` and the returned message says where; "" means it matched.
std::string CheckGolden(const Image& actual, const std::filesystem::path& golden, const std::filesystem::path& failDir,
                        const Tolerance& tolerance = {});

}  // namespace test_images
