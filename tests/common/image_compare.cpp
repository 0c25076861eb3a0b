// PNG reading and writing through libpng's simplified API, and the golden-image check.
#include "common/image_compare.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace test_images {

// Turns PNG files into RGBA pictures and back, and decides whether a drawn picture matches its
// golden. CheckGolden leads: it reads the golden, has Compare measure the differences, holds the
// figures against the tolerance and, on a mismatch, writes pictures to look at. In update mode it
// writes the golden and compares nothing. Failures come back as an empty optional, false or a
// message, so callers have to look at the result.
std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.string().c_str())) {
    if (error) *error = file.string() + ": " + png.message;
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  Image img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  // The buffer size follows from the format, so RGBA must be set first. It also makes libpng
  // convert grey or palette files to the four bytes per pixel that Compare counts on.
  img.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
    if (error) *error = file.string() + ": " + png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  return img;
}

bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, file.string().c_str(), 0, image.rgba.data(), 0, nullptr)) {
    if (error) *error = file.string() + ": " + png.message;
    return false;
  }
  return true;
}

// Works in two passes: the first adds up channel differences and marks the pixels beyond the seam
// tolerance, the second measures runs of marked pixels. Pictures of different size return with the
// other figures at their defaults, so check sameSize first.
Difference Compare(const Image& a, const Image& b, int pixelTolerance, int seamTolerance) {
  Difference d;
  d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size();
  if (!d.sameSize || a.rgba.empty()) return d;
  uint64_t sum = 0, within = 0;
  const size_t pixels = a.rgba.size() / 4;
  std::vector<uint8_t> off(pixels);
  for (size_t p = 0; p < pixels; ++p) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
      int diff = std::abs(int(a.rgba[p * 4 + c]) - int(b.rgba[p * 4 + c]));
      sum += diff;
      // A pixel is judged by its worst channel, alpha included. Differences of 3, 0, 20 and 0 add
      // 23 to the sum but count as 20: outside a tolerance of 16, yet not marked at a seam
      // tolerance of 40.
      worst = std::max(worst, diff);
    }
    d.maxDiff = std::max(d.maxDiff, worst);
    if (worst <= pixelTolerance) ++within;
    off[p] = worst > seamTolerance;
  }
  // Run length per column, carried from row to row, so one sweep finds both directions. Marked
  // pixels in rows 3 to 5 of a column count 1, 2, 3, and a matching pixel in row 6 sets it back to
  // 0.
  std::vector<int> down(a.width, 0);
  for (int y = 0; y < a.height; ++y) {
    int across = 0;
    for (int x = 0; x < a.width; ++x) {
      const bool o = off[static_cast<size_t>(y) * a.width + x];
      across = o ? across + 1 : 0;
      down[x] = o ? down[x] + 1 : 0;
      d.longestRun = std::max({d.longestRun, across, down[x]});
    }
  }
  d.meanAbsDiff = static_cast<double>(sum) / static_cast<double>(a.rgba.size());
  d.fractionWithin = static_cast<double>(within) / static_cast<double>(pixels);
  return d;
}

namespace {
// Grey where the pictures agree, red where they differ, brighter for larger differences.
Image DiffImage(const Image& a, const Image& b) {
  // Both pictures must have the same size, as b is read with a's indices.
  Image out{a.width, a.height, std::vector<uint8_t>(a.rgba.size())};
  for (size_t p = 0; p < a.rgba.size() / 4; ++p) {
    int worst = 0, lum = 0;
    for (int c = 0; c < 3; ++c) {
      worst = std::max(worst, std::abs(int(a.rgba[p * 4 + c]) - int(b.rgba[p * 4 + c])));
      lum += b.rgba[p * 4 + c];
    }
    // A quarter of the average brightness, at most 765 / 12 = 63, keeps the matching parts dim
    // behind the red.
    uint8_t grey = static_cast<uint8_t>(lum / 12);
    // A difference of 1 already gives 100, well above the grey; from 40 on the red stays at 255.
    out.rgba[p * 4 + 0] = worst ? static_cast<uint8_t>(std::min(255, 96 + worst * 4)) : grey;
    out.rgba[p * 4 + 1] = worst ? 0 : grey;
    out.rgba[p * 4 + 2] = worst ? 0 : grey;
    out.rgba[p * 4 + 3] = 255;
  }
  return out;
}
}  // namespace

std::string CheckGolden(const Image& actual, const std::filesystem::path& golden, const std::filesystem::path& failDir,
                        const Tolerance& tol) {
  const char* update = std::getenv("TETHER_UPDATE_GOLDEN");
  // Returns before the golden is read, so a golden that does not exist yet can be created this
  // way.
  if (update && std::string(update) == "1") {
    std::string err;
    std::error_code ec;
    std::filesystem::create_directories(golden.parent_path(), ec);
    return WritePng(golden, actual, &err) ? std::string() : "cannot update the golden image: " + err;
  }
  std::string err;
  auto expected = ReadPng(golden, &err);
  if (!expected) return "no golden image (" + err + "); create it with TETHER_UPDATE_GOLDEN=1";
  Difference d = Compare(actual, *expected, tol.pixelTolerance, tol.seamTolerance);
  std::ostringstream msg;
  // The order matters: the other figures mean nothing when the sizes differ, and the seam message
  // appears only when the overall limits hold.
  if (!d.sameSize) {
    msg << "size " << actual.width << "x" << actual.height << " differs from the golden " << expected->width << "x"
        << expected->height;
  } else if (d.meanAbsDiff > tol.maxMeanAbsDiff || d.fractionWithin < tol.minFractionWithin) {
    msg << "differs from " << golden.string() << ": mean abs diff " << d.meanAbsDiff << "/255 (limit "
        << tol.maxMeanAbsDiff << "), " << d.fractionWithin * 100 << "% of pixels within " << tol.pixelTolerance
        << " (need " << tol.minFractionWithin * 100 << "%), max diff " << d.maxDiff;
  } else if (d.longestRun > tol.maxRun) {
    msg << "differs from " << golden.string() << " along a line of " << d.longestRun << " pixels (by more than "
        << tol.seamTolerance << ", at most " << tol.maxRun << " allowed): a seam or an outline";
  } else {
    return "";
  }
  std::error_code ec;
  std::filesystem::create_directories(failDir, ec);
  auto stem = golden.stem().string();
  WritePng(failDir / (stem + ".actual.png"), actual);
  // The size check guards DiffImage; on a size mismatch only the actual picture is written.
  if (d.sameSize) WritePng(failDir / (stem + ".diff.png"), DiffImage(actual, *expected));
  msg << "; see " << (failDir / (stem + ".actual.png")).string()
      << " (if the change is intended, rerun with TETHER_UPDATE_GOLDEN=1)";
  return msg.str();
}

}  // namespace test_images
