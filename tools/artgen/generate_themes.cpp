// Writes the theme pictures and themes.json (each theme's top and bottom backdrop colours).
#include <sstream>
#include <thread>

#include "fs_util.h"
#include "generate.h"
#include "png_io.h"
#include "webp_io.h"
#include "raster.h"
#include "themes.h"

namespace artgen {

namespace {
// At 98 the faint dithered stars survive (no channel off by more than 25, one pixel in a million
// by more than 16); at 90 half of them are gone.
constexpr float kThemeQuality = 98.f;

// A round thumbnail of a theme for the road map: a square around the horizon, box-filtered down.
Image Medal(const Image& theme) {
  // The disc is 160 pixels across on a canvas of 176, which leaves a margin of 8 on each side.
  constexpr int kSize = 176, kRadius = 80;
  const int side = theme.width() * 3 / 4, x0 = (theme.width() - side) / 2;
  // The line at 70% of the height falls three fifths down the square. A 1536 by 1920 theme gives
  // side 1152 and y0 = 1344 - 691 = 653; the clamp keeps the square inside the picture.
  const int y0 = std::clamp(theme.height() * 7 / 10 - side * 3 / 5, 0, theme.height() - side);
  Image out(kSize, kSize);
  // Source pixels per medal pixel, for example 1152 / 160 = 7.2.
  const float step = static_cast<float>(side) / (2 * kRadius);
  const V2 c{kSize * 0.5f, kSize * 0.5f};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = SdCircle(V2{x + 0.5f, y + 0.5f}, c, kRadius);
      const float cov = Coverage(d);
      if (cov <= 0) continue;
      Px sum;
      int n = 0;
      // The disc's left and top edges map to x0 and y0, not the canvas edges.
      const float sx = x0 + (x - (c.x - kRadius)) * step, sy = y0 + (y - (c.y - kRadius)) * step;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const int u = std::clamp(static_cast<int>(sx + (i + 0.5f) * step / 3), 0, theme.width() - 1);
          const int v = std::clamp(static_cast<int>(sy + (j + 0.5f) * step / 3), 0, theme.height() - 1);
          const Px& p = theme.at(u, v);
          sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a, ++n;
        }
      Px& o = out.at(x, y);
      // All four channels are scaled by the coverage, so the soft rim stays premultiplied.
      o = {sum.r / n * cov, sum.g / n * cov, sum.b / n * cov, sum.a / n * cov};
    }
  // Adds a white ring centred on radius 77 and about 7 pixels wide, at 90% opacity.
  Shade(out, [&](V2 p) { return WithAlpha(kWhite, Coverage(std::fabs(SdCircle(p, c, kRadius - 3)) - 3.5f) * 0.9f); });
  return out;
}
}  // namespace

void GenerateThemes(const std::filesystem::path& outDir) {
  const auto dir = EnsureDir(outDir / "Themes");
  const std::vector<Image> strip = RenderThemes();
  // Encoding is the slow part; spread it, then write in order.
  std::vector<std::vector<uint8_t>> encoded(strip.size());
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 20u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      for (size_t i = w; i < strip.size(); i += workers) encoded[i] = EncodeWebp(ToRgba8Image(strip[i]), kThemeQuality);
    });
  for (auto& t : pool) t.join();
  for (size_t i = 0; i < strip.size(); ++i)
    WriteFileAtomic(dir / ("medal_" + std::to_string(i + 1) + ".png"), EncodePng(ToRgba8Image(Medal(strip[i]))));

  std::ostringstream json;
  json << "{\n  \"size\": [1536, 1920],\n  \"themes\": [\n";
  for (size_t i = 0; i < strip.size(); ++i) {
    WriteFileAtomic(dir / ("theme_" + std::to_string(i + 1) + ".webp"), encoded[i]);
    // Earlier builds wrote PNG; the game would find that one first.
    std::error_code ignored;
    std::filesystem::remove(dir / ("theme_" + std::to_string(i + 1) + ".png"), ignored);
    const BackdropColors c = MeasureBackdrop(strip[i]);
    auto arr = [](const std::array<uint8_t, 4>& v) {
      return "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
             std::to_string(v[3]) + "]";
    };
    json << "    {\"id\": " << i + 1 << ", \"name\": \"" << ThemeTable()[i].name << "\", \"top\": " << arr(c.top)
         << ", \"bottom\": " << arr(c.bottom) << "}" << (i + 1 < strip.size() ? "," : "") << "\n";
  }
  json << "  ]\n}\n";
  const std::string text = json.str();
  WriteFileAtomic(dir / "themes.json", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace artgen
