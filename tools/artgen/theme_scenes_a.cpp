// Theme painters 1-10: hills, aurora, deep sea, nebula, forest, dunes, peaks, lanterns, city, sea.
#include <cmath>

#include "noise.h"
#include "raster.h"
#include "normal_rng.h"
#include "theme_kit.h"
#include "themes.h"

namespace artgen {

namespace {
// Paints ten backdrops, each from back to front: a sky gradient that overwrites the whole picture,
// then lights, then land or sea layers, with haze between some of them. A painter gives its layers
// their own seeds by adding small offsets to the one it receives, so the same seed repeats the
// picture and changing one offset reshapes only the layers that use it. Land profiles hold kThemeW
// columns and come back to about kHorizonY at both sides, which lets neighbouring pictures join;
// the painters therefore expect an image of kThemeW by kThemeH. Within a painter the order of
// random draws matters too, since one generator often feeds several loops.
constexpr float W = kThemeW, H = kThemeH;

// Curtains of light: each column glows above a wavy base line, with fine vertical streaks.
void Aurora(Image& img, uint64_t seed, float baseY, Color low, Color high, float strength) {
  for (int x = 0; x < img.width(); ++x) {
    const float fx = static_cast<float>(x);
    // The sine swings the base line by 70 rows over a wave of about 840 px, a little wider than
    // the picture; the noise adds up to 45 rows either way.
    const float base = baseY + 70.0f * std::sin(fx * 0.0075f + 1.3f) + 90.0f * (Fbm1(fx / 260.0f, seed, 3) - 0.5f);
    // Streaks about 7 px wide are multiplied by patches about 90 px wide, so the fine lines gather
    // in groups. The 0.45 keeps the curtain from breaking up between them.
    const float streak = 0.45f + 0.75f * Fbm1(fx / 7.0f, seed + 5, 2) * Fbm1(fx / 90.0f, seed + 9, 2);
    for (int y = 0; y < img.height(); ++y) {
      const float dy = base - static_cast<float>(y);
      // Light trails off slowly upward, to 37% after 150 rows, but is cut quickly below the base:
      // 20 rows down only about 4% is left. That gives the curtain its crisp lower hem.
      float k = dy > 0 ? std::exp(-dy / 150.0f) : std::exp(-(dy * dy) / 120.0f);
      if (k < 0.003f) continue;
      const Color c = MixColor(low, high, Clamp01(dy / 260.0f));
      img.AddLight(x, y, c, strength * k * streak);
    }
  }
}

// Crescent moons and suns share one call shape.
void Sky(Image& img, uint64_t seed, const Stops& stops, float stars, float starsTo) {
  // Has to come first, because the gradient replaces every pixel.
  SkyGradient(img, stops);
  if (stars > 0) Stars(img, seed, stars, starsTo, 0.9f);
}
}  // namespace

void PaintDuskHills(Image& img, uint64_t seed) {
  // The last stop, 0.72, is row 691. Rows below keep its colour and end up behind the hills.
  Sky(img, seed, {{0.0f, Hex(0x0A0C22)}, {0.40f, Hex(0x221B44)}, {0.62f, Hex(0x54305A)}, {0.72f, Hex(0x8A4A5A)}}, 3.0f,
      470);
  HorizonGlow(img, 650, 70, Hex(0xFF8A5A), 0.10f);
  Moon(img, {545, 235}, 42, Hex(0xFFE9CC), 110, 0.16f);
  // The three ridges step down from base 590 to 650 to 705 and get darker as they come nearer,
  // which is what gives the depth.
  Silhouette(img, Ridge(590, 80, 2.6f, seed + 1, 4), Hex(0x4A2E58), Hex(0x2A1C3C), Hex(0x8E6A9A, 0.5f));
  // Painted between two ridges, so it veils the foot of the far one while the next stays clear in
  // front.
  Mist(img, 650, 26, Hex(0x7A4E70), 0.25f, seed + 2);
  Silhouette(img, Ridge(650, 60, 3.4f, seed + 3, 4), Hex(0x2E1F42), Hex(0x1A1329), Hex(0x6A4A7A, 0.45f));
  Silhouette(img, Ridge(705, 45, 1.8f, seed + 4, 3), Hex(0x171127), Hex(0x0B0915), Hex(0x4A3560, 0.4f));
}

void PaintAurora(Image& img, uint64_t seed) {
  Sky(img, seed, {{0.0f, Hex(0x020812)}, {0.5f, Hex(0x061A26)}, {0.72f, Hex(0x0C2C36)}}, 5.0f, 620);
  Aurora(img, seed + 1, 380, Hex(0x3DFFA8), Hex(0x8A5CFF), 0.22f);
  Aurora(img, seed + 2, 470, Hex(0x2AE8C0), Hex(0x4A7CFF), 0.12f);
  // Sharpness 0.6 turns this far ridge into peaks; the nearer one stays rounded to carry the
  // trees.
  Silhouette(img, Ridge(600, 70, 3.0f, seed + 3, 4, 0.6f), Hex(0x24485A), Hex(0x0E1E2A), Hex(0xA8E8E0, 0.45f));
  Heights near = Ridge(705, 28, 2.2f, seed + 4, 3);
  AddPines(near, seed + 5, 22, 40, 95, 0.8f);
  // Ridge has already tapered the ground, but the trees came later. A 95 px pine centred at column
  // 60 reaches 19 px sideways to column 41, and this narrow taper brings such columns back down.
  TaperEdges(near, 60);
  Silhouette(img, near, Hex(0x07121A), Hex(0x040A10));
}

void PaintDeepSea(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x0B3A56)}, {0.35f, Hex(0x072842)}, {0.7f, Hex(0x04172C)}, {1.0f, Hex(0x020914)}});
  // Light shafts fanning down from the surface.
  const V2 src{W * 0.55f, -500};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const V2 d = V2{static_cast<float>(x), static_cast<float>(y)} - src;
      // Angle from straight down, seen from a point 500 rows above the picture. Noise taken along
      // this angle is constant on each line from that point, so the shafts fan out.
      const float ang = std::atan2(d.x, d.y);
      // Cubing keeps just the peaks of the noise: 0.5 drops to 0.125 while 0.8 still gives 0.51,
      // leaving separate shafts.
      const float rays = std::pow(Fbm1(ang * 26.0f, seed, 3), 3.0f);
      const float fade = std::exp(-static_cast<float>(y) / 420.0f);
      img.AddLight(x, y, Hex(0x7AD8FF), 0.22f * rays * fade);
    }
  Stars(img, seed + 1, 3.0f, H, 0.35f, Hex(0x9FE8FF));  // drifting plankton
  // Bubbles and kelp share this generator, so changing the number of bubbles also moves the kelp.
  NormalRng rng(seed + 2);
  for (int i = 0; i < 26; ++i) {  // bubbles
    const V2 c{rng.Range(80, W - 80), rng.Range(120, 640)};
    const float r = rng.Range(2.5f, 9.0f);
    // The second argument pair is the centre and reach of the area to paint; the extra 2 px leaves
    // room for the ring's thickness and soft edge.
    FillNear(
        img, c, r + 2, [&](V2 p) { return SdRing(p, c, r, 0.8f); }, Hex(0xA8E8FF, 0.35f));
    // The highlight sits up and to the left. Its far side is about 0.75 r from the centre, so a
    // reach of r holds it.
    FillNear(
        img, c, r,
        [&](V2 p) {
          return SdCircle(p, c + V2{-r * 0.35f, -r * 0.35f}, r * 0.25f);
        },
        Hex(0xDFF6FF, 0.4f));
  }
  Silhouette(img, Ridge(650, 35, 3.0f, seed + 3, 3), Hex(0x0A2A40), Hex(0x051624), Hex(0x3A8AA8, 0.3f));
  // Kelp: chains of capsules swaying from the seabed.
  Image kelp(kThemeW, kThemeH);
  for (int k = 0; k < 9; ++k) {
    const float bx = 110.0f + 68.0f * static_cast<float>(k) + rng.Range(-20, 20);
    const float len = rng.Range(150, 300);
    const float ph = rng.Range(0, 6);
    V2 prev{bx, 760};
    for (int s = 1; s <= 14; ++s) {
      const float t = static_cast<float>(s) / 14.0f;
      // Multiplying the sway by t pins the root and lets the tip swing up to 22 px. The root at
      // row 760 is hidden by the front seabed, which stays above row 740.
      const V2 cur{bx + 22.0f * std::sin(ph + t * 4.0f) * t, 760 - len * t};
      const float r = 5.0f * (1.0f - 0.6f * t);
      // Half the segment's length plus its radius is just enough to cover the whole capsule from
      // its midpoint.
      FillNear(
          kelp, (prev + cur) * 0.5f, Len(cur - prev) * 0.5f + r, [&](V2 p) { return SdCapsule(p, prev, cur, r); },
          Hex(0x06242E));
      prev = cur;
    }
  }
  // The kelp goes in between the two seabed ridges, so the front one covers its roots.
  Composite(img, kelp, 0, 0);
  Silhouette(img, Ridge(705, 35, 2.0f, seed + 4, 3), Hex(0x041520), Hex(0x020810), Hex(0x2A6A88, 0.25f));
}

void PaintNebula(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x05040F)}, {0.6f, Hex(0x0B0920)}, {1.0f, Hex(0x07061A)}});
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const V2 p{static_cast<float>(x) / 230.0f, static_cast<float>(y) / 230.0f};
      // Two noise values bend the coordinates used below, which pulls the clouds into swirls. The
      // fixed offset gives the second value a different place in the same noise, otherwise both
      // would be equal.
      const V2 warp{Fbm2(p, seed, 3), Fbm2(p + V2{5.2f, 1.3f}, seed, 3)};
      const float n = Fbm2(p + warp * 1.6f, seed + 1, 5);
      const float m = Fbm2(p * 0.7f + warp, seed + 2, 3);
      // Keeps the cloud in a band around row 380 that wanders by up to 60 rows with the warp and
      // is down to 37% at 260 rows from its centre.
      const float band =
          std::exp(-std::pow((static_cast<float>(y) - 380.0f - 120.0f * (warp.x - 0.5f)) / 260.0f, 2.0f));
      // Noise below 0.35 gives no light at all, so dark gaps stay between the clouds.
      const float k = std::pow(Smoothstep(0.35f, 0.85f, n), 1.6f) * band;
      const Color c = MixColor(Hex(0xC23A9A), Hex(0x3A5AE0), Smoothstep(0.3f, 0.7f, m));
      img.AddLight(x, y, c, 0.34f * k);
      img.AddLight(x, y, Hex(0x6AE0FF), 0.12f * std::pow(Smoothstep(0.6f, 0.9f, n), 2.0f) * band);
    }
  Stars(img, seed + 3, 10.0f, H * 0.72f, 1.0f);
  NormalRng rng(seed + 4);
  for (int i = 0; i < 5; ++i) {  // a few bright stars with a soft cross
    const V2 c{rng.Range(90, W - 90), rng.Range(80, 560)};
    GlowDot(img, c, 2.2f, kWhite, 0.9f);
    GlowDot(img, c, 14.0f, Hex(0xBFD0FF), 0.10f);
    for (int s = -40; s <= 40; ++s) {
      // Each arm fades from 0.25 at the star to under 0.005 at 40 px, so its end is not visible.
      const float f = 0.25f * std::exp(-std::fabs(static_cast<float>(s)) / 10.0f);
      GlowDot(img, c + V2{static_cast<float>(s), 0}, 0.8f, Hex(0xCFE0FF), f);
      GlowDot(img, c + V2{0, static_cast<float>(s)}, 0.8f, Hex(0xCFE0FF), f);
    }
  }
  // A planet's limb closes the picture at the shared horizon.
  Heights limb(kThemeW);
  for (int x = 0; x < kThemeW; ++x) {
    const float u = (static_cast<float>(x) - W * 0.5f) / (W * 0.5f);
    // A shallow dome: row 640 in the middle and about 678 at the sides, before the taper brings
    // the ends to kHorizonY.
    limb[static_cast<size_t>(x)] = 640.0f + 38.0f * u * u;
  }
  TaperEdges(limb);
  Silhouette(img, limb, Hex(0x14163A), Hex(0x05050F), Hex(0x7AA8FF, 0.8f), 4.0f);
  // Added after the limb is filled, so the light falls on both sides of its edge like thin air.
  HorizonGlow(img, 640, 14, Hex(0x4A7AFF), 0.08f);
}

void PaintForest(Image& img, uint64_t seed) {
  Sky(img, seed, {{0.0f, Hex(0x040B12)}, {0.45f, Hex(0x0C2026)}, {0.70f, Hex(0x1C3A3A)}}, 2.0f, 380);
  Moon(img, {220, 190}, 26, Hex(0xE8F4E8), 80, 0.12f);
  Heights far = Ridge(600, 35, 2.5f, seed + 1, 3);
  // Trees must be in the profile before Silhouette runs, as they are filled together with the
  // ground in one pass.
  AddPines(far, seed + 2, 16, 40, 80, 0.9f);
  Silhouette(img, far, Hex(0x1C3834), Hex(0x122622));
  Mist(img, 620, 40, Hex(0x3E6660), 0.35f, seed + 3);
  Heights mid = Ridge(660, 30, 3.0f, seed + 4, 3);
  AddPines(mid, seed + 5, 24, 70, 150, 0.85f);
  Silhouette(img, mid, Hex(0x0F2220), Hex(0x0A1716));
  Mist(img, 700, 36, Hex(0x2E5450), 0.3f, seed + 6);
  Heights near = Ridge(705, 30, 2.0f, seed + 7, 3);
  AddPines(near, seed + 8, 40, 140, 260, 0.8f);
  // The tallest pines here are 260 px high and 52 px to each side, so one centred at column 60
  // reaches column 8. Without this second taper it would stand almost on the seam.
  TaperEdges(near, 60);
  Silhouette(img, near, Hex(0x060E0F), Hex(0x030809));
  NormalRng rng(seed + 9);
  // Painted last so they glow in front of the trees, each as a small bright core inside a wide
  // faint halo.
  for (int i = 0; i < 40; ++i) {  // fireflies
    const V2 c{rng.Range(40, W - 40), rng.Range(520, 900)};
    const float s = rng.Range(0.3f, 1.0f);
    GlowDot(img, c, 1.6f, Hex(0xE8FF9A), 0.9f * s);
    GlowDot(img, c, 9.0f, Hex(0xB8FF6A), 0.12f * s);
  }
}

void PaintDunes(Image& img, uint64_t seed) {
  Sky(img, seed, {{0.0f, Hex(0x0A0A22)}, {0.45f, Hex(0x261B44)}, {0.64f, Hex(0x5E3650)}, {0.72f, Hex(0x9A5A50)}}, 4.0f,
      480);
  HorizonGlow(img, 660, 60, Hex(0xFF9A5A), 0.10f);
  Moon(img, {250, 210}, 34, Hex(0xFFF0D0), 80, 0.12f, 0.45f);
  // Dunes: soft backs with sharper crests, lit on one side.
  auto dune = [&](float base, float amp, float freq, uint64_t s) {
    Heights h(kThemeW);
    for (int x = 0; x < kThemeW; ++x) {
      // The noise shifts the phase along the picture, so the dunes differ in width instead of
      // repeating evenly.
      const float u = static_cast<float>(x) / W * freq + Fbm1(static_cast<float>(x) / 300.0f, s, 2);
      const float f = u - std::floor(u);
      // Climbs over the first 70% of each wave and drops over the last 30%. Both f = 0.35 and f =
      // 0.85 are at half height, and the value is 0 at both ends, so waves join without a step.
      const float wave = f < 0.7f ? Smoothstep(0.0f, 0.7f, f) : 1.0f - Smoothstep(0.7f, 1.0f, f);
      h[static_cast<size_t>(x)] = base - amp * wave;
    }
    TaperEdges(h);
    return h;
  };
  // Nearer dunes get a lower frequency, so they look broader.
  Silhouette(img, dune(615, 50, 2.2f, seed + 1), Hex(0x4E2E40), Hex(0x2E1A2C), Hex(0xC88070, 0.55f));
  Silhouette(img, dune(665, 55, 1.6f, seed + 2), Hex(0x2E1A2A), Hex(0x1A0F1C), Hex(0xA86A60, 0.5f));
  Silhouette(img, dune(715, 55, 1.1f, seed + 3), Hex(0x160C16), Hex(0x0C070D), Hex(0x7A4A50, 0.45f));
}

void PaintSnowPeaks(Image& img, uint64_t seed) {
  Sky(img, seed, {{0.0f, Hex(0x03081A)}, {0.45f, Hex(0x0C1A38)}, {0.70f, Hex(0x273C62)}}, 6.0f, 520);
  Moon(img, {600, 170}, 30, Hex(0xEEF4FF), 90, 0.12f);
  // A range of sharp peaks with fractal detail along the ridges.
  Heights peaks(kThemeW, kHorizonY);
  {
    NormalRng rng(seed + 1);
    for (int i = 0; i < 6; ++i) {
      // Peaks stand 125 px apart, each moved by up to 30 px, so they spread over the whole width
      // without lining up evenly.
      const float c = 70.0f + 125.0f * static_cast<float>(i) + rng.Range(-30, 30);
      const float top = rng.Range(330, 520), slope = rng.Range(0.9f, 1.5f);
      for (int x = 0; x < kThemeW; ++x) {
        const float fx = static_cast<float>(x);
        // Depends on the column and not on the peak, so the detail runs on unbroken where two
        // mountains cross.
        const float detail = 40.0f * (Fbm1(fx / 40.0f, seed + 7, 4) - 0.5f);
        float& v = peaks[static_cast<size_t>(x)];
        // Each peak is an upside-down V, and the smallest row wins, so the highest mountain shows
        // in every column. Starting from kHorizonY keeps the valleys from dropping below the
        // horizon.
        v = std::min(v, top + std::fabs(fx - c) * slope + detail);
      }
    }
    TaperEdges(peaks, 200);
  }
  Silhouette(img, peaks, Hex(0x22304E), Hex(0x101A30));
  // Snow caps: deeper on high ground, bright on slopes facing the moon (right), blue in shade.
  for (int x = 1; x + 1 < kThemeW; ++x) {
    const float hx = peaks[static_cast<size_t>(x)];
    // Slope over a wide window, so the lit and shaded faces do not streak with the detail.
    const float slope =
        (peaks[static_cast<size_t>(std::min(x + 8, kThemeW - 1))] - peaks[static_cast<size_t>(std::max(x - 8, 0))]) /
        16.0f;
    // No snow below row 590. At row 340 the base depth is 100 rows, and the noise makes it 60 to
    // 140, which gives the ragged lower edge.
    const float depth =
        std::max(0.0f, (590.0f - hx) * 0.4f) * (0.6f + 0.8f * Fbm1(static_cast<float>(x) / 18.0f, seed + 2, 3));
    const Color snow = MixColor(Hex(0x3A4E78), Hex(0x98AED4), Smoothstep(-0.6f, 0.6f, -slope));
    for (int y = std::max(0, static_cast<int>(hx)); y < static_cast<int>(hx + depth) && y < kThemeH; ++y) {
      const float t = (static_cast<float>(y) - hx) / std::max(depth, 1.0f);
      // Full strength for the first 40% of the depth, then fading out to bare rock.
      img.Blend(x, y, snow, 0.8f * (1.0f - Smoothstep(0.4f, 1.0f, t)) * Coverage(hx - static_cast<float>(y) - 0.5f));
    }
  }
  Mist(img, 650, 40, Hex(0x4A6490), 0.3f, seed + 3);
  Heights near = Ridge(705, 30, 2.5f, seed + 4, 3);
  AddPines(near, seed + 5, 20, 35, 80, 0.7f);
  TaperEdges(near, 60);
  Silhouette(img, near, Hex(0x0A1226), Hex(0x050914), Hex(0x6A86B8, 0.3f));
}

void PaintLanterns(Image& img, uint64_t seed) {
  Sky(img, seed, {{0.0f, Hex(0x0B0618)}, {0.45f, Hex(0x22102E)}, {0.70f, Hex(0x441A32)}}, 2.5f, 420);
  HorizonGlow(img, 670, 50, Hex(0xFF7A4A), 0.10f);
  Silhouette(img, Ridge(655, 30, 3.0f, seed + 1, 3), Hex(0x1E0E24), Hex(0x140A18));
  NormalRng rng(seed + 2);
  Image lit(kThemeW, kThemeH);
  for (int i = 0; i < 34; ++i) {
    // The power favours small values, so there are more far lanterns than near ones: a draw of
    // 0.25 gives 0.125.
    const float depth = static_cast<float>(std::pow(rng.Uniform(), 1.5));  // 0 far .. 1 near
    // Nearer lanterns hang higher, around row 90, and far ones gather near row 620, just above the
    // horizon.
    const V2 c{rng.Range(60, W - 60), Mix(620.0f, 90.0f, depth) + rng.Range(-60, 60)};
    const float s = Mix(4.0f, 16.0f, depth);
    // Glows go straight onto the picture and bodies onto a separate layer, so the glow of a later
    // lantern cannot wash over an earlier body.
    GlowDot(img, c, s * 3.0f, Hex(0xFF9A3A), 0.18f);
    FillNear(
        lit, c, s * 1.2f,
        [&](V2 p) {
          const V2 q = p - c;
          const float taper = 1.0f - 0.25f * Clamp01((q.y + s) / (2.0f * s));
          // Dividing x by the taper narrows the body from full width at the top to 75% at the
          // bottom.
          return SdRoundBox(V2{q.x / taper, q.y}, {0, 0}, {s * 0.7f, s}, s * 0.35f);
        },
        Hex(0xFFB458));
    FillNear(
        lit, c, s * 1.2f,
        [&](V2 p) {
          return SdRoundBox(p, c + V2{0, s * 0.2f}, {s * 0.35f, s * 0.55f}, s * 0.3f);
        },
        Hex(0xFFE6A8));
  }
  Composite(img, lit, 0, 0);
  // Comes after the lanterns so they show in the water. Only rows 384 to 671 are mirrored, so just
  // the lower ones appear.
  WaterReflection(img, kHorizonY, Hex(0x120818), 0.55f, seed + 3);
}

void PaintCityLights(Image& img, uint64_t seed) {
  Sky(img, seed, {{0.0f, Hex(0x060818)}, {0.45f, Hex(0x161238)}, {0.70f, Hex(0x3E2858)}}, 2.0f, 360);
  HorizonGlow(img, 640, 90, Hex(0xC04AA0), 0.09f);
  NormalRng rng(seed + 1);
  for (int layer = 0; layer < 2; ++layer) {
    Heights h(kThemeW, kHorizonY);
    struct Win {
      int x0, x1;
      float top;
    };
    std::vector<Win> towers;
    for (float x = 40; x < W - 40;) {
      const float w = rng.Range(28, 70) * (layer ? 1.2f : 0.8f);
      // Towers shrink toward the sides of the picture and reach their full random height from 160
      // px inward, so the skyline meets its neighbours low.
      const float top = kHorizonY - rng.Range(40, layer ? 300.0f : 220.0f) * Smoothstep(0, 160, std::min(x, W - x));
      for (int i = static_cast<int>(x); i < std::min(kThemeW, static_cast<int>(x + w)); ++i)
        h[static_cast<size_t>(i)] = top;
      towers.push_back({static_cast<int>(x), static_cast<int>(x + w), top});
      x += w + rng.Range(0, 10);
    }
    // Sinks the near layer by 40 rows. The tops stored in towers are not moved, which is why its
    // windows start at 52 instead of 12: both layers begin 12 rows below the visible roof.
    for (auto& v : h) v += layer ? 40.0f : 0.0f;
    TaperEdges(h, 60);
    if (layer == 0)
      Silhouette(img, h, Hex(0x251C44), Hex(0x1A1434));
    else
      Silhouette(img, h, Hex(0x0C0A18), Hex(0x07060E));
    // Lit windows on a grid inside each tower.
    for (const Win& t : towers)
      for (float y = t.top + (layer ? 52.0f : 12.0f); y < kThemeH - 8; y += layer ? 14.0f : 9.0f)
        for (int x = t.x0 + 6; x + 4 < t.x1 - 4; x += layer ? 11 : 8) {
          // Decides each grid cell on its own: about 28% of near windows and 18% of far ones are
          // lit.
          if (rng.Uniform() > (layer ? 0.28 : 0.18)) continue;
          const Color c = rng.Uniform() < 0.7 ? Hex(0xFFD27A) : Hex(0x9FD4FF);
          // Windows dim over the last 200 rows, so the grid does not run brightly into the bottom
          // edge.
          const float a = (layer ? 0.85f : 0.45f) * rng.Range(0.4f, 1.0f) * Smoothstep(kThemeH, kThemeH - 200, y);
          const V2 o{static_cast<float>(x), y};
          FillNear(
              img, o, 5,
              [&](V2 p) {
                return SdRoundBox(p, o, {layer ? 2.6f : 1.6f, layer ? 3.6f : 2.2f}, 0.8f);
              },
              WithAlpha(c, a));
        }
  }
  Mist(img, 880, 90, Hex(0x2A1E46), 0.35f, seed + 2);
}

void PaintMoonlitSea(Image& img, uint64_t seed) {
  Sky(img, seed, {{0.0f, Hex(0x020814)}, {0.45f, Hex(0x0A1E38)}, {0.70f, Hex(0x1E3A58)}}, 5.0f, 560);
  Moon(img, {W * 0.5f, 300}, 56, Hex(0xF4F0E0), 150, 0.2f);
  Heights isles(kThemeW, kHorizonY);
  for (int x = 0; x < kThemeW; ++x) {
    const float fx = static_cast<float>(x);
    // Two islands as clipped parabolas: 26 rows high within 90 px of column 170, and 16 rows high
    // within 60 px of column 610. The clip at 0 leaves open sea elsewhere.
    const float hump = std::max(0.0f, 1.0f - std::pow((fx - 170.0f) / 90.0f, 2.0f)) * 26.0f +
                       std::max(0.0f, 1.0f - std::pow((fx - 610.0f) / 60.0f, 2.0f)) * 16.0f;
    // The comparison counts as 0 or 1, so roughness appears only on the islands. The sea stays
    // exactly at kHorizonY, also at the picture edges, and needs no taper.
    isles[static_cast<size_t>(x)] = kHorizonY - hump - 3.0f * Fbm1(fx / 12.0f, seed + 1, 2) * (hump > 0);
  }
  Silhouette(img, isles, Hex(0x0E1C30), Hex(0x0E1C30));
  // The mirrored part starts at row 384, below the moon's disc, which ends at row 356. The water
  // picks up halo and islands, and the glints below draw the moon path.
  WaterReflection(img, kHorizonY, Hex(0x06111F), 0.62f, seed + 2);
  // Glints on the moon path.
  NormalRng rng(seed + 3);
  for (int i = 0; i < 160; ++i) {
    const float y = rng.Range(kHorizonY + 4, H);
    // The path widens toward the viewer, from about 20 px at the horizon to 150 px at the bottom.
    const float spread = 20.0f + (y - kHorizonY) * 0.45f;
    const V2 c{W * 0.5f + static_cast<float>(rng.Normal()) * spread * 0.5f, y};
    const Color glint = Hex(0xFFF6E0, rng.Range(0.15f, 0.5f));
    // The flat capsule reaches 4.9 px from its centre, so 6 covers it with its soft edge.
    FillNear(
        img, c, 6,
        [&](V2 p) {
          return SdCapsule(p, c - V2{4, 0}, c + V2{4, 0}, 0.9f);
        },
        glint);
  }
}

}  // namespace artgen
