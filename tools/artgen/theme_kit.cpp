// Shared painters for the theme backdrops.
#include "theme_kit.h"

#include <cmath>

#include "noise.h"
#include "raster.h"
#include "normal_rng.h"

namespace artgen {

// Builds a backdrop in layers: gradients overwrite the picture, glows add light, and silhouettes
// and mist blend over what is already there, so the order of calls sets the depth from far to
// near. Land begins as a Heights profile holding one row per column: Ridge makes it, AddPines
// raises trees on it, TaperEdges brings its ends back to kHorizonY and Silhouette fills below it.
// Rows count downward, so a smaller height means higher land. WaterReflection copies what has been
// painted so far and has to come after whatever it should mirror.
Color SampleStops(const Stops& stops, float t) {
  // The list must hold at least one stop, with positions in rising order. A t outside the range
  // takes the colour of the nearest end.
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].first) {
      // t is already past the previous stop here, so two stops at the same position give a hard
      // edge instead of a division by zero. Between stops at 0.40 and 0.62, t = 0.51 gives k =
      // 0.5.
      const float k = (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
      return MixColor(stops[i - 1].second, stops[i].second, Smoothstep(0.0f, 1.0f, k));
    }
  return stops.back().second;
}

void SkyGradient(Image& img, const Stops& stops) {
  for (int y = 0; y < img.height(); ++y) {
    // Samples at the centre of the row. The colour depends on y alone, so it is worked out once
    // per row.
    Color c = SampleStops(stops, (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height()));
    for (int x = 0; x < img.width(); ++x) img.at(x, y) = {c.r, c.g, c.b, 1.0f};
  }
}

void HorizonGlow(Image& img, float y0, float halfHeight, Color c, float strength) {
  for (int y = 0; y < img.height(); ++y) {
    const float d = (static_cast<float>(y) - y0) / halfHeight;
    const float k = strength * std::exp(-d * d);
    // Skips rows too faint to matter. At strength 0.10 that is beyond about 2.6 half-heights from
    // y0.
    if (k < 1e-4f) continue;
    for (int x = 0; x < img.width(); ++x) img.AddLight(x, y, c, k);
  }
}

void GlowDot(Image& img, V2 c, float radius, Color col, float strength) {
  // At three radii the gaussian is down to e^-9, about 0.0001, so cutting it off there leaves no
  // visible edge.
  const float reach = radius * 3.0f;
  // Clamped to the picture; a dot wholly outside leaves an empty range and draws nothing.
  const int x0 = std::max(0, static_cast<int>(c.x - reach)),
            x1 = std::min(img.width() - 1, static_cast<int>(c.x + reach));
  const int y0 = std::max(0, static_cast<int>(c.y - reach)),
            y1 = std::min(img.height() - 1, static_cast<int>(c.y + reach));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const V2 d = V2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - c;
      img.AddLight(x, y, col, strength * std::exp(-Dot(d, d) / (radius * radius)));
    }
}

void Stars(Image& img, uint64_t seed, float density, float yMax, float brightness, Color tint) {
  NormalRng rng(seed);
  // Density 3 with yMax 470 on a 768 px wide picture gives 108 stars.
  const int count = static_cast<int>(density * static_cast<float>(img.width()) * yMax / 10000.0f);
  for (int i = 0; i < count; ++i) {
    const float x = rng.Range(0, static_cast<float>(img.width()));
    const float y = rng.Range(0, yMax);
    const float mag = static_cast<float>(std::pow(rng.Uniform(), 3.0));  // few bright, many faint
    const float fade = 1.0f - Smoothstep(yMax * 0.55f, yMax, y);
    const float hue = rng.Range(0, 1);
    // Hue shifts the tint toward blue; only values above 0.8 also pull it toward warm, by up to
    // 0.6.
    const Color c =
        MixColor(MixColor(tint, Hex(0xBFD4FF), hue * 0.5f), Hex(0xFFE2C0), std::max(0.0f, hue - 0.8f) * 3.0f);
    const float s = brightness * fade * (0.25f + 1.1f * mag);
    GlowDot(img, {x, y}, 0.6f + 0.9f * mag, c, s);
    // Because of the cube, only draws above about 0.91 pass this test and get the wide second
    // glow.
    if (mag > 0.75f) GlowDot(img, {x, y}, 5.0f, c, 0.05f * s);
  }
}

void Moon(Image& img, V2 c, float r, Color col, float haloRadius, float halo, float phase, Color shadow) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const V2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float d = Len(p - c) - r;
      // The halo is added outside the disc only, so it does not brighten the face or the cut part
      // of a crescent.
      if (d > 0) img.AddLight(x, y, col, halo * std::exp(-(d * d) / (haloRadius * haloRadius)));
    }
  Image disc(img.width(), img.height());
  Shade(disc, [&](V2 p) {
    const float cov = Coverage(SdCircle(p, c, r));
    if (cov <= 0) return Color{0, 0, 0, 0};
    // A touch of surface texture and limb darkening.
    const float n = Fbm2(V2{p.x / (r * 0.35f), p.y / (r * 0.35f)}, 4242, 3);
    // Brightness falls from 1 at the centre to 0.82 at the edge.
    const float limb = 1.0f - 0.18f * std::pow(Len(p - c) / r, 2.0f);
    Color m = Scale(col, limb * (0.9f + 0.16f * n));
    float a = cov;
    // Cuts the crescent with a second disc, shifted right and slightly up. With r = 34 and phase =
    // 0.45 it moves 15.3 px right and 3.8 px up.
    if (phase > 0) a *= 1.0f - Coverage(SdCircle(p, c + V2{r * phase, -r * 0.25f * phase}, r * 0.98f));
    m.a = a;
    return m;
  });
  // Filled before the lit disc goes on top, so this colour shows where the crescent was cut away.
  if (shadow.a > 0)
    Fill(
        img, [&](V2 p) { return SdCircle(p, c, r); }, shadow);
  Composite(img, disc, 0, 0);
}

void TaperEdges(Heights& h, float width) {
  const float w = static_cast<float>(h.size());
  for (size_t i = 0; i < h.size(); ++i) {
    const float x = static_cast<float>(i) + 0.5f;
    const float t = Smoothstep(0.0f, width, std::min(x, w - x));
    h[i] = Mix(kHorizonY, h[i], t);
  }
}

Heights Ridge(float base, float amp, float features, uint64_t seed, int octaves, float sharp) {
  Heights h(kThemeW);
  for (int x = 0; x < kThemeW; ++x) {
    const float u = (static_cast<float>(x) + 0.5f) / kThemeW * features;
    float n = Fbm1(u, seed, octaves);
    // Folds the noise around its middle: 0.5 becomes 1, while 0 and 1 both become 0. The crease at
    // the fold is what makes pointed crests.
    if (sharp > 0) n = Mix(n, 1.0f - std::fabs(Fbm1(u * 0.7f, seed + 99, octaves) * 2.0f - 1.0f), sharp);
    // With base 590 and amp 80, noise 1 gives row 510 and noise 0 gives row 670.
    h[static_cast<size_t>(x)] = base - amp * (n - 0.5f) * 2.0f;
  }
  TaperEdges(h);
  return h;
}

void AddPines(Heights& h, uint64_t seed, float spacing, float minH, float maxH, float density) {
  NormalRng rng(seed);
  const Heights ground = h;  // trees stand on the ground, never on each other
  const int n = static_cast<int>(static_cast<float>(kThemeW) / spacing) + 2;
  for (int i = 0; i < n; ++i) {
    if (rng.Uniform() > density) {
      // Stands in for the two Range calls a planted tree makes; keep the two in step if draws are
      // added below.
      rng.Next();
      rng.Next();
      continue;
    }
    const float xc = (static_cast<float>(i) + rng.Range(-0.35f, 0.35f)) * spacing;
    const float th = rng.Range(minH, maxH);
    const float halfW = th * 0.2f;
    if (xc < 60 || xc > kThemeW - 60) continue;  // keep the seams clear
    const int x0 = std::max(0, static_cast<int>(xc - halfW)), x1 = std::min(kThemeW - 1, static_cast<int>(xc + halfW));
    // Sinks the foot 4 rows into the ground so that no gap opens under a tree on a slope.
    const float baseY = ground[static_cast<size_t>(std::clamp(static_cast<int>(xc), 0, kThemeW - 1))] + 4.0f;
    for (int x = x0; x <= x1; ++x) {
      const float dx = std::fabs(static_cast<float>(x) + 0.5f - xc) / halfW;
      // Tiered outline: a cone whose boughs droop, five tiers from the trunk to the tip.
      const float u = 1.0f - dx;
      const float tier = u * 5.0f - std::floor(u * 5.0f);
      // u is 0 at the outer tip of the boughs and 1 at the trunk. For th = 100 and u = 0.5, tier
      // is 0.5 and the edge lies 50 - 5.5 = 44.5 rows above baseY.
      const float top = baseY - th * u + th * 0.11f * (1.0f - tier) * std::min(1.0f, u * 3.0f);
      float& hh = h[static_cast<size_t>(x)];
      hh = std::min(hh, top);
    }
  }
}

void Silhouette(Image& img, const Heights& h, Color top, Color bottom, Color rim, float rimWidth) {
  const int w = img.width(), H = img.height();
  for (int x = 0; x < w; ++x) {
    const float hx = h[static_cast<size_t>(x)];
    // The last column has no right neighbour and looks left instead. The profile needs an entry
    // for every picture column.
    const float slope = x + 1 < w ? h[static_cast<size_t>(x + 1)] - hx : hx - h[static_cast<size_t>(x - 1)];
    // Turns the vertical distance into roughly the distance square to the edge, so antialiasing
    // and rim keep their width on steep slopes. A slope of 1 scales it by 0.71.
    const float norm = 1.0f / std::sqrt(1.0f + slope * slope);
    const int y0 = std::max(0, static_cast<int>(hx) - 2);
    for (int y = y0; y < H; ++y) {
      const float d = (hx - (static_cast<float>(y) + 0.5f)) * norm;  // < 0 inside
      const float cov = Coverage(d);
      if (cov <= 0) continue;
      const float t = Clamp01((static_cast<float>(y) - hx) / std::max(1.0f, static_cast<float>(H) - hx));
      img.Blend(x, y, MixColor(top, bottom, t), cov);
      // The rim is strongest at the edge and fades to nothing rimWidth px inside.
      if (rim.a > 0) img.Blend(x, y, rim, Clamp01(1.0f + d / rimWidth) * cov);
    }
  }
}

void Mist(Image& img, float y0, float halfHeight, Color c, float strength, uint64_t seed) {
  for (int y = 0; y < img.height(); ++y) {
    const float d = (static_cast<float>(y) - y0) / halfHeight;
    const float band = std::exp(-d * d);
    if (band < 1e-3f) continue;
    for (int x = 0; x < img.width(); ++x) {
      const float n = Fbm2(V2{static_cast<float>(x) / 140.0f, static_cast<float>(y) / 40.0f}, seed, 3);
      // Noise from 0 to 1 scales the haze from 0.10 to 1.00 of its strength, so it thins out but
      // does not vanish.
      img.Blend(x, y, c, strength * band * (0.55f + 0.9f * (n - 0.5f)));
    }
  }
}

void WaterReflection(Image& img, float waterY, Color tint, float keep, uint64_t seed) {
  const Image src = img;
  const int w = img.width(), H = img.height();
  const int wy = static_cast<int>(waterY);
  for (int y = wy; y < H; ++y) {
    const float depth = (static_cast<float>(y) - waterY) / (static_cast<float>(H) - waterY);
    for (int x = 0; x < w; ++x) {
      // The sideways shift is at most about 3 px at the waterline and grows to about 18 px at the
      // bottom.
      const float ripple =
          (Fbm2(V2{static_cast<float>(x) / 90.0f, static_cast<float>(y) / (4.0f + 10.0f * depth)}, seed, 2) - 0.5f) *
          (6.0f + 30.0f * depth);
      const int sx = std::clamp(static_cast<int>(static_cast<float>(x) + ripple), 0, w - 1);
      // Row wy shows row wy - 1, the next one wy - 2, and so on. With the waterline at 672, the
      // bottom row 959 reads row 384.
      const int sy = std::clamp(2 * wy - y - 1, 0, H - 1);
      const Px& s = src.at(sx, sy);
      const float k = keep * (1.0f - 0.6f * depth);
      Px& d = img.at(x, y);
      // Replaces the pixel outright, so anything painted below the waterline earlier is lost.
      d = {Mix(tint.r, s.r, k), Mix(tint.g, s.g, k), Mix(tint.b, s.b, k), 1.0f};
    }
  }
}

void Dither(Image& img) {
  // Ordered 4x4 dither: breaks up banding like noise does, but deflate still packs it well.
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // Offsets run from -0.47/255 to +0.47/255 and average zero, so overall brightness does not
      // drift.
      const float n = ((static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f) / 255.0f;
      Px& p = img.at(x, y);
      p.r += n * p.a, p.g += n * p.a, p.b += n * p.a;
    }
}

}  // namespace artgen
