// Theme painters 11-20: meadow, volcano, bamboo, mesas, isles, bokeh, blossom, glacier, milky way, dawn.
#include <cmath>

#include "noise.h"
#include "raster.h"
#include "normal_rng.h"
#include "theme_kit.h"
#include "themes.h"

namespace artgen {

namespace {
constexpr float W = kThemeW, H = kThemeH;

// Each firefly is two dots of the same colour, a tight core and a wide faint halo. Both are scaled
// by one s, so a dim fly has a dim halo too.
void Fireflies(Image& img, uint64_t seed, int count, float y0, float y1, Color c) {
  NormalRng rng(seed);
  for (int i = 0; i < count; ++i) {
    const V2 p{rng.Range(30, W - 30), rng.Range(y0, y1)};
    const float s = rng.Range(0.3f, 1.0f);
    GlowDot(img, p, 1.5f, c, 0.9f * s);
    GlowDot(img, p, 8.0f, c, 0.10f * s);
  }
}

// Adds blades of grass to a height profile.
void AddGrass(Heights& h, uint64_t seed, float maxLen) {
  // y grows downwards, so raising the profile means making a height smaller. Blades are measured
  // from the untouched copy in ground; reading h instead would let blades stack on earlier blades
  // and the grass would keep climbing.
  NormalRng rng(seed);
  const Heights ground = h;
  for (int i = 0; i < kThemeW * 3; ++i) {
    const float x = rng.Range(60, W - 60);
    // Squaring the uniform draw favours short blades: a draw of 0.5 with maxLen 22 gives 5.5,
    // which is five loop steps. A length under 1 runs no steps, so the division by len below never
    // sees zero.
    const float len = maxLen * static_cast<float>(std::pow(rng.Uniform(), 2.0));
    const float lean = rng.Range(-0.5f, 0.5f);
    for (int k = 0; k < static_cast<int>(len); ++k) {
      // The sideways offset grows with the square of k, so a blade leaves the ground upright and
      // bends towards its tip. With len 20 and lean 0.5 it is 2.5 px at k = 10 and about 9 px at k
      // = 19.
      const int xi = static_cast<int>(x + lean * static_cast<float>(k) * static_cast<float>(k) / len);
      if (xi < 0 || xi >= kThemeW) continue;
      float& v = h[static_cast<size_t>(xi)];
      // The ground is sampled at the root x, not at xi, so a leaning blade keeps rising from where
      // it started even when the terrain slopes. The min keeps the taller of overlapping blades.
      v = std::min(v, ground[static_cast<size_t>(static_cast<int>(x))] - static_cast<float>(k));
    }
  }
}
}  // namespace

// Layers go on from back to front, each covering what is behind it, so the call order is the depth
// order. Each random layer adds its own offset to seed; reusing an offset could make two layers
// share a pattern.
void PaintMeadow(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x04101A)}, {0.45f, Hex(0x0E2A32)}, {0.70f, Hex(0x2A5048)}});
  Stars(img, seed, 2.5f, 420, 0.8f);
  HorizonGlow(img, 660, 50, Hex(0xB8E08A), 0.06f);
  Silhouette(img, Ridge(590, 45, 2.4f, seed + 1, 4), Hex(0x1E3E3A), Hex(0x142C2A), Hex(0x6AA890, 0.4f));
  Mist(img, 630, 30, Hex(0x4A7A6A), 0.25f, seed + 2);
  Silhouette(img, Ridge(645, 40, 3.0f, seed + 3, 4), Hex(0x12282A), Hex(0x0C1C1E), Hex(0x4A8878, 0.35f));
  Heights near = Ridge(705, 35, 1.6f, seed + 4, 3);
  AddGrass(near, seed + 5, 22);
  // Runs after AddGrass so that it works on the finished profile, blades included.
  TaperEdges(near, 60);
  Silhouette(img, near, Hex(0x071212), Hex(0x040A0A));
  Fireflies(img, seed + 6, 60, 480, 930, Hex(0xDFFF8A));
}

void PaintVolcano(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x0A0407)}, {0.45f, Hex(0x22090E)}, {0.70f, Hex(0x4A1712)}});
  Stars(img, seed, 1.5f, 300, 0.6f);
  // Smoke plume lit from below.
  for (int y = 0; y < 640; ++y)
    for (int x = 0; x < img.width(); ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // The plume leans to the right as it rises: its centre is x = 400 at y = 520 and 582 at y =
      // 0.
      const float cx = 400.0f + (520.0f - fy) * 0.35f;
      // The width grows from 40 at the vent to 300 at the top. Below the vent the formula shrinks
      // and would reach zero at y = 600, so the floor of 20 protects the division on the next
      // line.
      const float wdt = std::max(20.0f, 40.0f + (520.0f - fy) * 0.5f);
      const float plume = std::exp(-std::pow((fx - cx) / wdt, 2.0f)) * Smoothstep(540, 470, fy);
      const float n = Fbm2(V2{fx / 90.0f, fy / 90.0f}, seed + 1, 4);
      const float k = plume * Smoothstep(0.35f, 0.75f, n);
      // The dark smoke is blended first and the glow added afterwards; the other way round the
      // smoke would dim its own light. The glow weakens with height and is gone above y = 200.
      img.Blend(x, y, Hex(0x1A0A0C), 0.7f * k);
      img.AddLight(x, y, Hex(0xFF5A2A), 0.10f * k * Smoothstep(200, 520, fy));
    }
  Heights cone(kThemeW);
  for (int x = 0; x < kThemeW; ++x) {
    const float d = std::fabs(static_cast<float>(x) - 400.0f);
    // The crater floor is at 478 in the middle and its rim at 470, where both branches meet
    // without a step. Outside it the flank drops 0.75 px per px, so d = 240 gives 620. The min
    // below then levels the foot at 20 below the horizon.
    const float slope = d < 40 ? 470.0f + 8.0f * (1.0f - d / 40.0f) : 470.0f + (d - 40.0f) * 0.75f;
    cone[static_cast<size_t>(x)] =
        std::min(slope + 10.0f * Fbm1(static_cast<float>(x) / 20.0f, seed + 2, 3), kHorizonY + 20);
  }
  TaperEdges(cone);
  Silhouette(img, cone, Hex(0x1E0C0E), Hex(0x0E0608), Hex(0xFF6A3A, 0.5f));
  // Centred on the crater floor and painted after the cone, so the light also falls on the rim.
  GlowDot(img, {400, 478}, 30, Hex(0xFF7A2A), 0.45f);
  GlowDot(img, {400, 478}, 90, Hex(0xFF4A1A), 0.12f);
  // Lava runs down the flanks.
  NormalRng rng(seed + 3);
  // Runs 0 and 2 flow left and run 1 flows right.
  for (int r = 0; r < 3; ++r) {
    const float dir = r == 1 ? 1.0f : -1.0f;
    float x = 400.0f + dir * rng.Range(10, 30), y = 480;
    for (int s = 0; s < 90; ++s) {
      // A run moves 1.4 px outwards on average for each 2.2 px down. That is steeper than the 0.75
      // flank, so the lava stays on the face of the cone. Ninety steps take it from y = 480 to
      // 678.
      const float nx = x + dir * rng.Range(0.6f, 2.2f) + rng.Range(-1.5f, 1.5f);
      const float ny = y + 2.2f;
      const V2 a{x, y}, b{nx, ny};
      // The reach of 6 is just enough: the longest step is 3.7 across and 2.2 down, about 4.3, and
      // the capsule radius adds 1.4. Larger steps need a larger reach.
      FillNear(
          img, a, 6, [&](V2 p) { return SdCapsule(p, a, b, 1.4f); }, Hex(0xFFA24A, 0.8f));
      GlowDot(img, a, 5.0f, Hex(0xFF5A1A), 0.05f);
      x = nx, y = ny;
    }
  }
  Silhouette(img, Ridge(715, 35, 2.0f, seed + 4, 3), Hex(0x0E0608), Hex(0x070304), Hex(0x8A3A22, 0.35f));
  for (int i = 0; i < 70; ++i) {  // embers
    // Embers continue the lava's random stream, so changing the number of runs or steps also moves
    // them.
    const V2 c{400.0f + static_cast<float>(rng.Normal()) * 120.0f, rng.Range(120, 560)};
    GlowDot(img, c, 1.3f, Hex(0xFFB060), rng.Range(0.3f, 0.9f));
  }
}

void PaintBamboo(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x030C0A)}, {0.45f, Hex(0x0A241C)}, {0.70f, Hex(0x1C4430)}});
  Moon(img, {470, 230}, 48, Hex(0xEAF6DA), 120, 0.16f);
  Mist(img, 640, 60, Hex(0x3A6A50), 0.3f, seed);
  NormalRng rng(seed + 1);
  // Depth comes from the three tables together: nearer layers are darker, thicker and fewer.
  for (int layer = 0; layer < 3; ++layer) {
    const Color col = layer == 0 ? Hex(0x1A3A2C) : layer == 1 ? Hex(0x0E241A) : Hex(0x06120C);
    const float wdt = layer == 0 ? 5.0f : layer == 1 ? 8.0f : 13.0f;
    const int n = layer == 0 ? 16 : layer == 1 ? 10 : 6;
    for (int i = 0; i < n; ++i) {
      const float x = rng.Range(90, W - 90);
      const float lean = rng.Range(-0.04f, 0.04f);
      // Both ends lie 10 px outside the picture, which keeps the capsule's round caps out of view.
      const V2 top{x + lean * H, -10}, bot{x, H + 10};
      FillNear(
          img, (top + bot) * 0.5f, H * 0.5f + 40, [&](V2 p) { return SdCapsule(p, top, bot, wdt); }, col);
      for (float y = rng.Range(40, 120); y < H; y += rng.Range(90, 140)) {  // nodes
        // The node follows the leaning stalk: at y = H it sits at bot.x, and towards y = 0 it
        // approaches top.x.
        const V2 c{Mix(bot.x, top.x, (H - y) / H), y};
        FillNear(
            img, c, wdt * 1.6f,
            [&](V2 p) {
              return SdRoundBox(p, c, {wdt * 1.25f, 1.6f}, 1.5f);
            },
            col);
        // The direction is drawn only when there is a leaf, so changing this chance reshuffles
        // everything drawn later from rng.
        if (rng.Uniform() < 0.5) {  // a leaf
          const float dir = rng.Uniform() < 0.5 ? -1.0f : 1.0f;
          // Leaves scale with the stalk and droop: a width of 8 puts the tip 56 px to the side and
          // 20 px lower.
          const V2 tip = c + V2{dir * wdt * 7.0f, wdt * 2.5f};
          FillNear(
              img, (c + tip) * 0.5f, wdt * 5.0f, [&](V2 p) { return SdCapsule(p, c, tip, wdt * 0.5f); }, col);
        }
      }
    }
    // Laid down after the far stalks only, so it veils them and leaves the two nearer layers
    // crisp.
    if (layer == 0) Mist(img, 700, 90, Hex(0x2A5040), 0.3f, seed + 2);
  }
  Silhouette(img, Ridge(705, 20, 2.0f, seed + 3, 3), Hex(0x05100A), Hex(0x030805));
  Fireflies(img, seed + 4, 24, 300, 900, Hex(0xCFFFA0));
}

void PaintMesas(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x0A0614)}, {0.45f, Hex(0x26122E)}, {0.70f, Hex(0x62282E)}});
  Stars(img, seed, 3.0f, 420, 0.8f);
  HorizonGlow(img, 660, 60, Hex(0xFF7A4A), 0.10f);
  // Flat-topped mesas: plateau tops with steep eroded sides.
  auto mesas = [&](float base, float rise, uint64_t s, int count) {
    // Starts as flat ground at base; each mesa can only raise it, because the min below keeps the
    // higher of the two. Overlapping mesas merge, and sides that would run below base are cut off
    // there.
    Heights h(kThemeW, base);
    NormalRng rng(s);
    for (int i = 0; i < count; ++i) {
      const float c = rng.Range(110, W - 110), hw = rng.Range(40, 110), top = base - rng.Range(0.4f, 1.0f) * rise;
      for (int x = 0; x < kThemeW; ++x) {
        // d is negative on the plateau and counts px outwards from its edge. With a drop of 3.5 px
        // per px, a mesa 105 px tall reaches the ground 30 px out.
        const float d = std::fabs(static_cast<float>(x) - c) - hw;
        const float y = d < 0 ? top : top + d * 3.5f;
        float& v = h[static_cast<size_t>(x)];
        v = std::min(v, y + 4.0f * Fbm1(static_cast<float>(x) / 9.0f, s + 1, 2));
      }
    }
    TaperEdges(h);
    return h;
  };
  Silhouette(img, mesas(kHorizonY - 10, 170, seed + 1, 3), Hex(0x4A1E30), Hex(0x2E1220), Hex(0xE0806A, 0.45f));
  Mist(img, 665, 24, Hex(0x8A3A40), 0.22f, seed + 2);
  Silhouette(img, mesas(kHorizonY + 30, 120, seed + 3, 2), Hex(0x241019), Hex(0x150A10), Hex(0xB0604A, 0.4f));
  Silhouette(img, Ridge(715, 35, 1.8f, seed + 4, 3), Hex(0x110709), Hex(0x080405));
}

void PaintIsles(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x0A0A20)}, {0.42f, Hex(0x2A1840)}, {0.62f, Hex(0x5A2648)}, {0.70f, Hex(0x8A3A4A)}});
  Stars(img, seed, 2.5f, 360, 0.7f);
  Moon(img, {384, kHorizonY + 10}, 70, Hex(0xFF9A6A), 120, 0.18f);  // sun, half set
  Heights isle(kThemeW, kHorizonY);
  for (int x = 0; x < kThemeW; ++x) {
    const float fx = static_cast<float>(x);
    // Two parabolic isles: 30 px high at x = 200, ending at 90 and 310, and 18 px high at x = 600,
    // ending at 530 and 670. Without the max the parabolas would go negative and pull the
    // shoreline below the horizon elsewhere.
    const float hump = std::max(0.0f, 1.0f - std::pow((fx - 200.0f) / 110.0f, 2.0f)) * 30.0f +
                       std::max(0.0f, 1.0f - std::pow((fx - 600.0f) / 70.0f, 2.0f)) * 18.0f;
    isle[static_cast<size_t>(x)] = kHorizonY - hump;
  }
  Silhouette(img, isle, Hex(0x140A18), Hex(0x140A18));
  // Palms: curved trunks with fronds.
  Image palms(kThemeW, kThemeH);
  const Color ink = Hex(0x140A18);
  for (const auto& [bx, hgt, bend] :
       std::vector<std::tuple<float, float, float>>{{170, 150, 30}, {240, 120, -24}, {610, 100, 18}}) {
    // Trunks start 20 px above the horizon. At x = 170 the isle is about 28 px high, so the foot
    // is buried; at x = 610 it is 17.6 px, and the trunk's round end covers the small gap. Moving
    // a palm means checking this again.
    const V2 base{bx, kHorizonY - 20};
    V2 prev = base;
    for (int s = 1; s <= 12; ++s) {
      const float t = static_cast<float>(s) / 12.0f;
      // The bend grows with t squared, so the trunk rises straight at first and curves near the
      // crown.
      const V2 cur{bx + bend * t * t, base.y - hgt * t};
      FillNear(
          palms, (prev + cur) * 0.5f, 20, [&](V2 p) { return SdCapsule(p, prev, cur, 4.5f - 1.5f * t); }, ink);
      // After the last step prev is the crown, where the fronds below begin.
      prev = cur;
    }
    for (int f = 0; f < 7; ++f) {
      // Frond 3 points straight up and the others fan out in steps of 0.5 radians, up to 1.5 to
      // each side, which is almost level.
      const float a = -kPi * 0.5f + (static_cast<float>(f) - 3.0f) * 0.5f;
      const float len = 50.0f + 10.0f * std::cos(static_cast<float>(f));
      V2 q = prev;
      for (int s = 1; s <= 10; ++s) {
        const float t = static_cast<float>(s) / 10.0f;
        // Points are measured from the crown, not from q: a straight ray plus a sag that reaches
        // 28 px at the tip. q only links each segment to the one before.
        const V2 n = prev + V2{std::cos(a), std::sin(a)} * (len * t) + V2{0, 28.0f * t * t};
        FillNear(
            palms, (q + n) * 0.5f, 16, [&](V2 p) { return SdCapsule(p, q, n, 3.8f * (1.0f - t) + 0.8f); }, ink);
        q = n;
      }
    }
  }
  // The palms must be on img before WaterReflection, which is handed no other picture to mirror.
  Composite(img, palms, 0, 0);
  WaterReflection(img, kHorizonY, Hex(0x140A1E), 0.55f, seed + 1);
}

void PaintBokeh(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x0A0A1E)}, {0.5f, Hex(0x1A0E2E)}, {0.70f, Hex(0x221A3E)}, {1.0f, Hex(0x0E1226)}});
  HorizonGlow(img, kHorizonY, 40, Hex(0x8A6AFF), 0.08f);
  NormalRng rng(seed);
  const Color cols[] = {Hex(0xFF6AA8), Hex(0x6AA8FF), Hex(0xB07AFF), Hex(0x6AFFD8), Hex(0xFFC46A)};
  for (int i = 0; i < 70; ++i) {
    const V2 c{rng.Range(60, W - 60), rng.Range(40, H - 40)};
    // The power favours small discs: a draw of 0.5 gives a radius of about 19, not the midpoint
    // 39.
    const float r = static_cast<float>(Mix(8.0f, 70.0f, static_cast<float>(std::pow(rng.Uniform(), 2.5))));
    // The bounds cover the five entries of cols and must change with them.
    const Color col = cols[rng.Int(0, 4)];
    const float a = rng.Range(0.05f, 0.16f);
    FillNear(
        img, c, r + 2, [&](V2 p) { return SdCircle(p, c, r); }, WithAlpha(col, a));
    FillNear(
        img, c, r + 2, [&](V2 p) { return SdRing(p, c, r - 1.2f, 1.2f); }, WithAlpha(col, a * 1.2f));
  }
  Stars(img, seed + 1, 1.5f, H, 0.6f);
  // A soft darker floor so the bottom matches its neighbours.
  Heights floor(kThemeW, kHorizonY + 60);
  TaperEdges(floor);
  // The floor is translucent, so discs behind it are muted but still show.
  Silhouette(img, floor, Hex(0x100E22, 0.6f), Hex(0x0A0A18, 0.9f));
}

void PaintBlossom(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x0E0818)}, {0.45f, Hex(0x26122E)}, {0.70f, Hex(0x4A2440)}});
  Stars(img, seed, 3.0f, 460, 0.8f);
  Moon(img, {560, 200}, 50, Hex(0xFFECF2), 120, 0.18f);
  Silhouette(img, Ridge(650, 35, 2.5f, seed + 1, 3), Hex(0x2E1630), Hex(0x1E0E22), Hex(0xB07AA0, 0.4f));
  // A cherry tree: recursive branches, blossoms as soft pink clusters.
  Image tree(kThemeW, kThemeH);
  const Color bark = Hex(0x120810);
  NormalRng rng(seed + 2);
  std::vector<V2> tips;
  // One branch still to draw: start point, direction in radians, length, half thickness and level.
  // Since y grows downwards, -kPi / 2 points up, and the trunk runs from (300, 760) to (300, 610).
  struct Br {
    V2 a;
    float ang, len, r;
    int depth;
  };
  std::vector<Br> stack{{{300, 760}, -kPi * 0.5f, 150, 14, 0}};
  while (!stack.empty()) {
    // Taken by copy, because the pushes below may move the stack's storage while b is still in
    // use.
    const Br b = stack.back();
    stack.pop_back();
    const V2 e = b.a + V2{std::cos(b.ang), std::sin(b.ang)} * b.len;
    FillNear(
        tree, (b.a + e) * 0.5f, b.len * 0.5f + b.r, [&](V2 p) { return SdCapsule(p, b.a, e, b.r); }, bark);
    // Levels 0 to 5 double each time, giving 63 branches, of which the last 32 end in blossom. One
    // more level would double the tips and the work below.
    if (b.depth >= 5) {
      tips.push_back(e);
      continue;
    }
    for (int k = 0; k < 2; ++k)
      stack.push_back({e, b.ang + (k ? 1.0f : -1.0f) * rng.Range(0.25f, 0.6f), b.len * rng.Range(0.62f, 0.8f),
                       b.r * 0.68f, b.depth + 1});
  }
  for (const V2& t : tips) {
    GlowDot(tree, t, 26, Hex(0xFF8AC0), 0.10f);
    for (int k = 0; k < 7; ++k) {
      // The scatter is wider than it is tall, which flattens the clusters a little.
      const V2 c = t + V2{static_cast<float>(rng.Normal()) * 12.0f, static_cast<float>(rng.Normal()) * 9.0f};
      const Color pink = MixColor(Hex(0xFF9ECB), Hex(0xD05A98), rng.Range(0, 1));
      FillNear(
          tree, c, 6, [&](V2 p) { return SdCircle(p, c, 3.6f); }, WithAlpha(pink, 0.8f));
    }
  }
  Composite(img, tree, 0, 0);
  // Painted after the tree so that the ground covers the foot of the trunk.
  Silhouette(img, Ridge(712, 30, 1.8f, seed + 3, 3), Hex(0x140A16), Hex(0x0A060C), Hex(0x7A4A70, 0.35f));
  for (int i = 0; i < 50; ++i) {  // falling petals
    const V2 c{rng.Range(40, W - 40), rng.Range(80, 900)};
    // Half a turn is enough, since the petal extends equally both ways from c and looks the same
    // when reversed.
    const float ang = rng.Range(0, kPi);
    const V2 d{std::cos(ang) * 3.0f, std::sin(ang) * 3.0f};
    FillNear(
        img, c, 6, [&](V2 p) { return SdCapsule(p, c - d, c + d, 1.6f); }, Hex(0xFFB0D4, rng.Range(0.3f, 0.7f)));
  }
}

void PaintGlacier(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x020C18)}, {0.45f, Hex(0x082634)}, {0.70f, Hex(0x184A58)}});
  Stars(img, seed, 5.0f, 480, 0.9f);
  Silhouette(img, Ridge(560, 110, 4.5f, seed + 1, 4, 0.9f), Hex(0x2A5A6E), Hex(0x163846), Hex(0xBFF4FF, 0.55f), 3.0f);
  Silhouette(img, Ridge(640, 50, 5.0f, seed + 2, 3, 0.9f), Hex(0x123242), Hex(0x0C2430), Hex(0x8AD8EA, 0.45f));
  // Comes after the ridges so they can be mirrored, and before the ice so that the shards lie on
  // top of the water.
  WaterReflection(img, kHorizonY, Hex(0x061822), 0.6f, seed + 3);
  // Floating ice: flat pale shards on the water.
  NormalRng rng(seed + 4);
  for (int i = 0; i < 12; ++i) {
    const float y = rng.Range(kHorizonY + 20, H - 40);
    // Perspective: the size runs from 8 at the horizon to 40 at the bottom edge, so nearer shards
    // are larger.
    const float s = Mix(8.0f, 40.0f, (y - kHorizonY) / (H - kHorizonY));
    const V2 c{rng.Range(80, W - 80), y};
    const std::vector<V2> shard{c + V2{-s, 0}, c + V2{-s * 0.4f, -s * 0.22f}, c + V2{s * 0.7f, -s * 0.15f},
                                c + V2{s, 0}, c + V2{s * 0.3f, s * 0.12f}};
    FillNear(
        img, c, s + 2, [&](V2 p) { return SdPolygon(p, shard); }, Hex(0x9ADCEA, 0.55f));
  }
}

void PaintMilkyWay(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x03040C)}, {0.5f, Hex(0x0A0C1E)}, {0.70f, Hex(0x16182E)}});
  // The galactic band: a tilted stripe of dust and dense faint stars.
  const V2 dir{0.55f, 0.835f};  // band axis
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const V2 p{static_cast<float>(x) - 384.0f, static_cast<float>(y) - 380.0f};
      const float across = Cross(dir, p);
      const float band = std::exp(-std::pow(across / 120.0f, 2.0f));
      const float n = Fbm2(V2{static_cast<float>(x) / 120.0f, static_cast<float>(y) / 120.0f}, seed, 5);
      const float dust =
          Smoothstep(0.45f, 0.75f, Fbm2(V2{static_cast<float>(x) / 60.0f, static_cast<float>(y) / 60.0f}, seed + 1, 4));
      // Dust darkens only the core. On the axis full dust removes 75% of the light; 120 px out its
      // factor is about 0.0001, while the band itself still has 37%.
      const float k = band * (0.4f + 0.8f * n) * (1.0f - 0.75f * dust * std::exp(-std::pow(across / 40.0f, 2.0f)));
      img.AddLight(x, y, MixColor(Hex(0x8A9ADF), Hex(0xE0B08A), Smoothstep(-80, 80, across)), 0.16f * k);
    }
  Stars(img, seed + 2, 14.0f, 640, 0.8f);
  Silhouette(img, Ridge(690, 26, 2.0f, seed + 3, 3), Hex(0x0C0E1C), Hex(0x06070E), Hex(0x4A5A8A, 0.35f));
}

void PaintFirstLight(Image& img, uint64_t seed) {
  SkyGradient(img, {{0.0f, Hex(0x0A1028)}, {0.42f, Hex(0x242A52)}, {0.62f, Hex(0x6A4A68)}, {0.70f, Hex(0xB0706A)}});
  Stars(img, seed, 2.0f, 300, 0.6f);
  HorizonGlow(img, kHorizonY, 80, Hex(0xFFB070), 0.16f);
  GlowDot(img, {300, kHorizonY + 10}, 70, Hex(0xFFD0A0), 0.25f);
  Silhouette(img, Ridge(660, 28, 2.6f, seed + 1, 3), Hex(0x3A2E4A), Hex(0x241E34), Hex(0xFFB89A, 0.45f));
  Mist(img, 680, 28, Hex(0x8A6A7A), 0.25f, seed + 2);
  Silhouette(img, Ridge(720, 40, 2.0f, seed + 3, 3), Hex(0x1E1828), Hex(0x110E18), Hex(0xC08A8A, 0.35f));
  // A few birds far off.
  NormalRng rng(seed + 4);
  for (int i = 0; i < 6; ++i) {
    const V2 c{rng.Range(420, 640), rng.Range(420, 520)};
    const float s = rng.Range(4, 7);
    FillNear(
        img, c, s * 2,
        [&](V2 p) {
          // The min of two distances joins both wings into one shape. The right wing's angles
          // mirror the left's about straight up, -0.5 kPi.
          return std::min(SdArc(p, c + V2{-s, s * 0.8f}, s, -kPi * 0.85f, -kPi * 0.3f, 0.8f),
                          SdArc(p, c + V2{s, s * 0.8f}, s, -kPi * 0.7f, -kPi * 0.15f, 0.8f));
        },
        Hex(0x1A1424));
  }
}

}  // namespace artgen
