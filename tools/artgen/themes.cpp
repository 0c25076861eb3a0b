// Theme table, parallel rendering, seam blending and backdrop colour measurement.
#include "themes.h"

#include <cmath>
#include <thread>

#include "normal_rng.h"
#include "theme_kit.h"

namespace artgen {

// Position is identity: entry i is theme id i + 1, and also decides the seed and the neighbours it
// is blended with, so reordering changes the pictures. The static is built once even when the
// render threads make the first call together.
const std::array<ThemeDef, kThemeCount>& ThemeTable() {
  static const std::array<ThemeDef, kThemeCount> kThemes{{
      {"dusk_hills", PaintDuskHills},
      {"aurora", PaintAurora},
      {"deep_sea", PaintDeepSea},
      {"nebula", PaintNebula},
      {"forest", PaintForest},
      {"desert_dunes", PaintDunes},
      {"snow_peaks", PaintSnowPeaks},
      {"lanterns", PaintLanterns},
      {"city_lights", PaintCityLights},
      {"moonlit_sea", PaintMoonlitSea},
      {"meadow", PaintMeadow},
      {"volcano", PaintVolcano},
      {"bamboo", PaintBamboo},
      {"canyon_mesas", PaintMesas},
      {"isles", PaintIsles},
      {"bokeh", PaintBokeh},
      {"blossom", PaintBlossom},
      {"glacier_lake", PaintGlacier},
      {"milky_way", PaintMilkyWay},
      {"first_light", PaintFirstLight},
  }};
  return kThemes;
}

// id counts from 1 to kThemeCount and is not checked. The result depends on id alone, so it does
// not matter which thread paints it.
Image PaintTheme(int id) {
  Image img(kThemeW, kThemeH);
  // Painters derive sub-seeds as seed + 1, seed + 2 and so on. Without the mixing, one theme's
  // seed + 1 would equal the next theme's seed.
  const uint64_t seed = base::Mix64(0x7E7E5000ULL + static_cast<uint64_t>(id));
  ThemeTable()[static_cast<size_t>(id - 1)].paint(img, seed);
  return img;
}

std::vector<Image> RenderThemes() {
  std::vector<Image> strip(kThemeCount);
  // hardware_concurrency may return 0 when the count is unknown; the clamp then gives one worker.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 20u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      // Workers stride through the strip: with 8 of them, worker 0 paints indices 0, 8 and 16.
      // Each slot has one writer and the vector is not resized, so no lock is needed.
      for (size_t i = w; i < strip.size(); i += workers) strip[i] = PaintTheme(static_cast<int>(i) + 1);
    });
  // The steps below read neighbouring images, so all painting must be finished first. Dither goes
  // last because later blending would smooth its result.
  for (auto& t : pool) t.join();
  BlendSeams(strip, 150);
  SoftenTopEdge(strip, 48);
  for (Image& img : strip) Dither(img);
  return strip;
}

namespace {
// Column x of img, blurred vertically so the seam column has no stars or sharp detail to streak.
std::vector<Px> SoftColumn(const Image& img, int x, int radius) {
  const int h = img.height();
  std::vector<Px> col(static_cast<size_t>(h)), out(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Average a few columns in from the edge as well.
    Px s;
    for (int k = 0; k < 6; ++k) {
      // Steps inwards from either edge: columns 0 to 5 for x = 0, otherwise x down to x - 5.
      const Px& p = img.at(std::clamp(x + (x == 0 ? k : -k), 0, img.width() - 1), y);
      s.r += p.r, s.g += p.g, s.b += p.b, s.a += p.a;
    }
    col[static_cast<size_t>(y)] = {s.r / 6, s.g / 6, s.b / 6, s.a / 6};
  }
  for (int y = 0; y < h; ++y) {
    Px s;
    float n = 0;
    for (int k = -radius; k <= radius; ++k) {
      // Rows past the ends repeat the first or last row, so n is 2 * radius + 1 at every y.
      const Px& p = col[static_cast<size_t>(std::clamp(y + k, 0, h - 1))];
      s.r += p.r, s.g += p.g, s.b += p.b, s.a += p.a;
      n += 1;
    }
    out[static_cast<size_t>(y)] = {s.r / n, s.g / n, s.b / n, s.a / n};
  }
  return out;
}
}  // namespace

// Works in two passes: all seam colours are measured before any image changes, otherwise a blended
// edge would leak into the next seam. The images must have equal heights and be at least band
// wide.
void BlendSeams(std::vector<Image>& strip, int band) {
  const size_t n = strip.size();
  std::vector<std::vector<Px>> seam(n);  // seam[i]: between strip[i] and strip[(i + 1) % n]
  for (size_t i = 0; i < n; ++i) {
    const Image& a = strip[i];
    const Image& b = strip[(i + 1) % n];
    const auto ra = SoftColumn(a, a.width() - 1, 10), lb = SoftColumn(b, 0, 10);
    seam[i].resize(ra.size());
    for (size_t y = 0; y < ra.size(); ++y)
      seam[i][y] = {0.5f * (ra[y].r + lb[y].r), 0.5f * (ra[y].g + lb[y].g), 0.5f * (ra[y].b + lb[y].b), 1.0f};
  }
  for (size_t i = 0; i < n; ++i) {
    Image& img = strip[i];
    // The strip is a ring, so image 0 takes its left seam from the last image.
    const auto& left = seam[(i + n - 1) % n];
    const auto& right = seam[i];
    const int w = img.width();
    for (int y = 0; y < img.height(); ++y)
      for (int k = 0; k < band; ++k) {
        // The weight is almost 1 at the edge and falls to 0 at band; with 150 it is about one half
        // 75 px in. Both sides of a seam approach the same colour, so their edge columns meet.
        const float t = Smoothstep(static_cast<float>(band), 0.0f, static_cast<float>(k) + 0.5f);
        const float wgt = t;
        const Px& l = left[static_cast<size_t>(y)];
        const Px& r = right[static_cast<size_t>(y)];
        Px& pl = img.at(k, y);
        Px& pr = img.at(w - 1 - k, y);
        pl = {Mix(pl.r, l.r, wgt), Mix(pl.g, l.g, wgt), Mix(pl.b, l.b, wgt), 1.0f};
        pr = {Mix(pr.r, r.r, wgt), Mix(pr.g, r.g, wgt), Mix(pr.b, r.b, wgt), 1.0f};
      }
  }
}

// Fades the top rows into one colour row blurred along the whole strip. Assumes that every image
// has the width of the first and at least band rows.
void SoftenTopEdge(std::vector<Image>& strip, int band) {
  if (strip.empty()) return;
  const int w = strip[0].width(), total = w * static_cast<int>(strip.size());
  constexpr int kRows = 8, kRadius = 40;  // wide enough that a star averages away
  std::vector<Px> row(static_cast<size_t>(total)), soft(static_cast<size_t>(total));
  for (int x = 0; x < total; ++x) {
    const Image& img = strip[static_cast<size_t>(x / w)];
    Px s;
    for (int y = 0; y < kRows; ++y) {
      const Px& p = img.at(x % w, y);
      s.r += p.r, s.g += p.g, s.b += p.b;
    }
    row[static_cast<size_t>(x)] = {s.r / kRows, s.g / kRows, s.b / kRows, 1.0f};
  }
  for (int x = 0; x < total; ++x) {  // the strip wraps, so 20 meets 1 here too
    Px s;
    for (int k = -kRadius; k <= kRadius; ++k) {
      // The remainder of a negative number is negative in C++, hence the added total: x = 0, k =
      // -40 reads column total - 40.
      const Px& p = row[static_cast<size_t>(((x + k) % total + total) % total)];
      s.r += p.r, s.g += p.g, s.b += p.b;
    }
    const float n = 2 * kRadius + 1;
    soft[static_cast<size_t>(x)] = {s.r / n, s.g / n, s.b / n, 1.0f};
  }
  for (size_t i = 0; i < strip.size(); ++i)
    for (int y = 0; y < band; ++y) {
      const float t = Smoothstep(static_cast<float>(band), 0.0f, static_cast<float>(y) + 0.5f);
      for (int x = 0; x < w; ++x) {
        Px& p = strip[i].at(x, y);
        const Px& q = soft[i * static_cast<size_t>(w) + static_cast<size_t>(x)];
        p = {Mix(p.r, q.r, t), Mix(p.g, q.g, t), Mix(p.b, q.b, t), 1.0f};
      }
    }
}

// Averages the top and bottom twentieth of the image. It needs a height of at least 20 and a
// nonzero width, or the mean would divide by zero.
BackdropColors MeasureBackdrop(const Image& img) {
  auto mean = [&](int y0, int y1) {
    double r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < img.width(); ++x) {
        const Px& p = img.at(x, y);
        r += p.r, g += p.g, b += p.b, n += 1;
      }
    // The clamp comes before the scaling because a mean outside 0 to 1 would not fit the byte; 0.5
    // becomes 128.
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return std::array<uint8_t, 4>{byte(r / n), byte(g / n), byte(b / n), 255};
  };
  const int band = img.height() / 20;
  return {mean(0, band), mean(img.height() - band, img.height())};
}

}  // namespace artgen
