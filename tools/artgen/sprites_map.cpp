// Stage map art: stage button faces, star rows, the road map's line and dot, switch knob, menu icons.
#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {
constexpr float kStroke = 7.0f;  // half-width of an icon stroke, px
float Deg(float d) { return d * kPi / 180.0f; }

// Fills the whole icon in one pass. The sdf runs once per pixel, so anything built inside it, such
// as a polygon's point list, is rebuilt 128 * 128 times.
template <class Sdf>
Image Icon(Sdf&& sdf) {
  Image img(128, 128);
  Fill(img, sdf, kWhite);
  return img;
}

// A stage button face: soft shadow, body with a vertical gradient, a rim and a gloss on top.
Image Face(Color top, Color bottom, Color rim, float rimAlpha) {
  Image img(176, 176);
  const V2 c{88, 86};
  const float r = 70.0f;
  // The shadow is also painted at 0.55 under the body, so it darkens a see-through face as well as
  // showing 6 px lower around it.
  Glow(
      img, [&](V2 p) { return SdCircle(p, c + V2{0, 6}, r - 2); }, Hex(0x000000), 9.0f, 0.55f, 0.55f);
  Shade(img, [&](V2 p) {
    const float d = SdCircle(p, c, r);
    // The gradient runs over the face's own height, from y = 16 to y = 156.
    Color body = MixColor(top, bottom, Clamp01((p.y - (c.y - r)) / (2 * r)));
    // d is negative inside, so the rim weight is 1 at the edge, 0.5 at 3 px in and 0 from 6 px
    // inwards.
    body = MixColor(body, rim, Clamp01(1.0f - (-d) / 6.0f) * rimAlpha);
    // Only the top colour's alpha scales the coverage, so the top colour sets how see-through the
    // whole face is.
    return WithAlpha(body, Coverage(d) * top.a);
  });
  Shade(img, [&](V2 p) {
    const float d = SdCircle(p, c + V2{0, -18}, r - 16);
    // The smoothstep edges are reversed: the gloss is strongest at the face's top, y = 16, and
    // gone at y = 96.
    return WithAlpha(kWhite, Coverage(d) * Smoothstep(c.y + 10, c.y - r, p.y) * 0.28f);
  });
  return img;
}

// Every length scales with s, the 3 px rounding included, so larger and smaller stars keep the
// same shape. A tip reaches 29 * s from the centre: 31.9 px at s = 1.1, which still fits above the
// middle slot's centre at y = 36.
float StarAt(V2 p, V2 c, float s) {
  const auto poly = StarPolygon(c, 5, 26.0f * s, 12.0f * s, -kPi * 0.5f);
  return SdPolygon(p, poly) - 3.0f * s;
}

// Three star slots in a gentle arc, the first `filled` of them gold.
Image StarRow(int filled) {
  Image img(168, 64);
  const V2 centres[3] = {{32, 30}, {84, 36}, {136, 30}};
  for (int i = 0; i < 3; ++i) {
    const V2 c = centres[i];
    const float s = i == 1 ? 1.1f : 0.95f;
    auto star = [&](V2 p) { return StarAt(p, c, s); };
    // The glow leaves the inside of the star unpainted, so the translucent fill of an empty slot
    // isn't darkened from below.
    Glow(img, star, Hex(0x000000), 4.0f, 0.5f);
    if (i < filled) {
      Shade(img, [&](V2 p) {
        const float d = star(p);
        Color body = MixColor(Hex(0xFFE680), Hex(0xFFA41F), Clamp01((p.y - c.y + 24) / 48.0f));
        body = MixColor(body, Hex(0xC9650C), Clamp01(1.0f - (-d) / 3.0f) * 0.8f);
        return WithAlpha(body, Coverage(d));
      });
    } else {
      Fill(img, star, Hex(0x1A2236, 0.85f));
      // The band |d + 1.5| < 1.5 covers d from -3 to 0, so the 3 px outline lies wholly inside the
      // star and an empty slot is no larger than a gold one.
      Shade(img, [&](V2 p) { return WithAlpha(Hex(0x7A88AE), Coverage(std::fabs(star(p) + 1.5f) - 1.5f)); });
    }
  }
  return img;
}
}  // namespace

Image DrawStageCircle() { return Face(Hex(0xFFFFFF), Hex(0xDCE6F5), Hex(0x5FB4C9), 0.9f); }
Image DrawStageGlow() {
  Image img(176, 176);
  const V2 c{88, 86};
  Glow(
      img, [&](V2 p) { return SdCircle(p, c, 68); }, Hex(0xFFC94A), 14.0f, 0.7f);
  // Composited after the glow, so the face covers the part of the halo that lies under it.
  Composite(img, Face(Hex(0xFFF3B8), Hex(0xFFC53D), Hex(0xE08A12), 1.0f), 0, 0);
  // The halo reaches past the picture: faded out before its edge, or it shows as a faint square.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const V2 d = V2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - c;
      const float r = std::sqrt(Dot(d, d));
      // 1 up to 72 px from the centre and 0 from 86 px, which is the distance to the nearest
      // picture edge, the top. The face ends at 70 px and so keeps its full strength; at 79 px the
      // halo is halved.
      const float t = std::clamp((86.f - r) / 14.f, 0.f, 1.f);
      const float k = t * t * (3.f - 2.f * t);
      Px& p = img.at(x, y);
      // Colour and alpha shrink by the same factor, which keeps the ratio between them unchanged.
      p.r *= k;
      p.g *= k;
      p.b *= k;
      p.a *= k;
    }
  return img;
}
Image DrawStageLocked() {
  Image img = Face(Hex(0x3A4460, 0.82f), Hex(0x262D42, 0.82f), Hex(0x8390B3), 0.6f);
  // Drawn once, outside the painter below, which would otherwise redraw it for each pixel.
  const Image lock = DrawLock();
  // The lock at 60% of its size, centred, in a muted blue-grey.
  Shade(img, [&](V2 p) {
    // Maps a face pixel back to a lock pixel: x = 88 gives 64, the lock's middle, and x = 118
    // gives 30 / 0.6 + 64 = 114.
    const float u = (p.x - 88) / 0.6f + 64, v = (p.y - 84) / 0.6f + 64;
    // Must come before the lookup. Negative values are tested before the cast, since truncation
    // would turn -0.5 into a valid column 0.
    if (u < 0 || v < 0 || u >= 128 || v >= 128) return Color{0, 0, 0, 0};
    const Px& s = lock.at(static_cast<int>(u), static_cast<int>(v));
    // Only the lock's alpha is taken, as a stencil; its white gives way to this colour.
    return WithAlpha(Hex(0xAAB6D6), s.a);
  });
  return img;
}
Image DrawStars1() { return StarRow(1); }
Image DrawStars2() { return StarRow(2); }
Image DrawStars3() { return StarRow(3); }

Image DrawSwitchKnob() {
  Image img(64, 64);
  const V2 c{32, 31};
  Glow(
      img, [&](V2 p) { return SdCircle(p, c + V2{0, 2}, 22); }, Hex(0x000000), 4.0f, 0.45f, 0.45f);
  Shade(img, [&](V2 p) {
    const float d = SdCircle(p, c, 23);
    // y = 8 to 54 is the knob's top to bottom (31 - 23 to 31 + 23), so these numbers follow its
    // centre and radius.
    return WithAlpha(MixColor(Hex(0xFFFFFF), Hex(0xE3E7EF), Clamp01((p.y - 8) / 46)), Coverage(d));
  });
  return img;
}

Image DrawRoadmapPoint() {
  Image img(64, 64);
  const V2 c{32, 32};
  // The glow starts from 18 px, inside the 20 px white disc painted next, so no gap can show
  // between disc and shadow.
  Glow(
      img, [&](V2 p) { return SdCircle(p, c, 18); }, Hex(0x000000), 5.0f, 0.5f);
  Fill(img, [&](V2 p) { return SdCircle(p, c, 20); }, Hex(0xFFFFFF));
  Fill(img, [&](V2 p) { return SdCircle(p, c, 12); }, Hex(0x5FB4C9));
  return img;
}

// A dashed road, 24 x 256 px, white: tinted by the game.
Image DrawRoadmapLine() {
  Image img(24, 256);
  Fill(
      img,
      [](V2 p) {
        const float period = 32.0f;
        // Folds y into one 32 px period and measures only that period's dash: y = 40.5 gives k =
        // 8.5 and centre 48. A dash with its caps is 28 px long, 2 px short of either end of its
        // period, so ignoring the neighbours leaves no cut edge. The height of 256 holds exactly 8
        // periods.
        const float k = std::fmod(p.y, period);
        const float centre = p.y - k + period * 0.5f;
        return SdCapsule(p, {12, centre - 7}, {12, centre + 7}, 7.0f);
      },
      kWhite);
  return img;
}

Image DrawRoadmapBlind() {
  Image img(176, 176);
  const V2 c{88, 88};
  Fill(img, [&](V2 p) { return SdCircle(p, c, 80); }, Hex(0x141A2B, 0.86f));
  // The line covers radii 76 to 80 and so ends flush with the disc.
  Shade(img, [&](V2 p) { return WithAlpha(Hex(0x56648A), Coverage(std::fabs(SdCircle(p, c, 78)) - 2.0f)); });
  const Image lock = DrawLock();
  Shade(img, [&](V2 p) {
    // The same lookup as in DrawStageLocked, at 70% size and centred on (88, 86); the bounds test
    // again guards the pixel access.
    const float u = (p.x - 88) / 0.7f + 64, v = (p.y - 86) / 0.7f + 64;
    if (u < 0 || v < 0 || u >= 128 || v >= 128) return Color{0, 0, 0, 0};
    return WithAlpha(Hex(0x9AA6C8), lock.at(static_cast<int>(u), static_cast<int>(v)).a);
  });
  return img;
}

Image DrawIconMap() {
  return Icon([](V2 p) {
    const std::vector<V2> outline{{22, 34}, {48, 24}, {80, 36}, {106, 26}, {106, 94}, {80, 104}, {48, 92}, {22, 102}};
    // The absolute value turns the filled sheet into an 11 px line centred on its outline. The
    // folds below run between outline corners, so both must move together.
    const float ring = std::fabs(SdPolygon(p, outline)) - 5.5f;
    const float folds = std::min(SdCapsule(p, {48, 24}, {48, 92}, 4.0f), SdCapsule(p, {80, 36}, {80, 104}, 4.0f));
    return std::min(ring, folds);
  });
}

Image DrawIconBlackhole() {
  return Icon([](V2 p) {
    const V2 c{64, 64};
    const V2 q = p - c;
    const float r = Len(q);
    float a = std::atan2(q.y, q.x);
    // Two spiral arms winding into a round core.
    float best = 1e9f;
    // The arms lie half a turn apart. The angle from atan2 covers one turn only, so whole turns
    // are added to find the theta at which an arm passes this pixel.
    for (int arm = 0; arm < 2; ++arm) {
      for (int turn = -1; turn <= 2; ++turn) {
        const float theta = a + arm * kPi + turn * 2 * kPi;
        // The arm's radius grows 7.5 px per radian. On the right-hand axis (a = 0) arm 0 is at 12
        // px, under the core, and arm 1 at 12 + 7.5 * pi, about 35.6 px.
        const float rr = 12.0f + theta * 7.5f;
        if (theta < 0 || rr > 54) continue;
        // The half-width tapers from 5 px at radius 12 to 1.5 px at radius 54.
        best = std::min(best, std::fabs(r - rr) - 5.0f * Clamp01(1.2f - rr / 60.0f));
      }
    }
    // Where no arm passes, best is still 1e9 and the core's distance decides.
    return std::min(best, SdCircle(p, c, 13));
  });
}

Image DrawIconLike() {
  return Icon([](V2 p) {
    // A heart from two discs and a rounded point.
    const float lobes = std::min(SdCircle(p, {46, 50}, 22), SdCircle(p, {82, 50}, 22));
    const std::vector<V2> tip{{26, 60}, {102, 60}, {64, 104}};
    // The smooth union fills the creases where the discs meet the point.
    return SmoothMin(lobes, SdPolygon(p, tip) - 4.0f, 6.0f);
  });
}

Image DrawIconTrophy() {
  return Icon([](V2 p) {
    const std::vector<V2> cup{{36, 24}, {92, 24}, {86, 62}, {64, 76}, {42, 62}};
    const float body = SdPolygon(p, cup) - 3.0f;
    // The arcs are centred on the cup's upper corners in x (36 and 92) and bulge outwards, so
    // their ends run into the cup.
    const float handles = std::min(SdArc(p, {36, 42}, 14, Deg(90), Deg(270), 4.5f), SdArc(p, {92, 42}, 14, Deg(-90), Deg(90), 4.5f));
    const float stem = SdCapsule(p, {64, 76}, {64, 92}, 5.0f);
    const float base = SdRoundBox(p, {64, 100}, {22, 6}, 4);
    return std::min({body, handles, stem, base});
  });
}

Image DrawIconRecords() {
  return Icon([](V2 p) {
    // All three bars end at y = 104, the floor's upper edge: 82 + 22, 66 + 38 and 90 + 14. To
    // change a height, change centre and half-height together.
    const float a = SdRoundBox(p, {34, 82}, {14, 22}, 4);
    const float b = SdRoundBox(p, {64, 66}, {14, 38}, 4);
    const float c = SdRoundBox(p, {94, 90}, {14, 14}, 4);
    const float floor = SdCapsule(p, {18, 108}, {110, 108}, 4.0f);
    return std::min({a, b, c, floor});
  });
}

Image DrawIconGlobe() {
  return Icon([](V2 p) {
    const V2 c{64, 64};
    const float ring = std::fabs(SdCircle(p, c, 40)) - 5.0f;
    const V2 q = p - c;
    // Stretching x by 1 / 0.45 makes the ellipse a circle of radius 40; the factor 0.45 turns the
    // result back into pixels at the equator. Near the poles that thickens the line to about 8.9
    // px either side.
    const float meridian = std::fabs(Len(V2{q.x / 0.45f, q.y}) - 40.0f) * 0.45f - 4.0f;
    const float equator = SdCapsule(p, {26, 64}, {102, 64}, 4.0f);
    const float lat = std::min(SdCapsule(p, {32, 44}, {96, 44}, 3.5f), SdCapsule(p, {32, 84}, {96, 84}, 3.5f));
    // The max clips everything to a 45.5 px disc; without it the thickened meridian would stick
    // out past the ring at the poles.
    return std::max(std::min({ring, meridian, equator, lat}), SdCircle(p, c, 45.5f));
  });
}

Image DrawIconGift() {
  return Icon([](V2 p) {
    const float box = std::fabs(SdRoundBox(p, {64, 80}, {36, 28}, 6)) - 5.0f;
    const float lid = SdRoundBox(p, {64, 46}, {42, 9}, 5);
    const float ribbon = SdCapsule(p, {64, 40}, {64, 106}, 5.0f);
    // The right loop mirrors the left one: an angle t becomes 180 - t, so 0 to 300 becomes -120 to
    // 180.
    const float bows = std::min(SdArc(p, {50, 30}, 12, Deg(0), Deg(300), 4.5f), SdArc(p, {78, 30}, 12, Deg(-120), Deg(180), 4.5f));
    return std::min({box, lid, ribbon, bows});
  });
}

Image DrawIconVideo() {
  return Icon([](V2 p) {
    const float frame = std::fabs(SdRoundBox(p, {56, 64}, {36, 28}, 8)) - 5.5f;
    // The lens begins within the frame's right-hand line, which reaches x = 97.5, so the two join.
    const std::vector<V2> lens{{94, 64}, {114, 44}, {114, 84}};
    const std::vector<V2> tri{{46, 50}, {46, 78}, {70, 64}};
    return std::min({frame, SdPolygon(p, lens) - 2.0f, SdPolygon(p, tri) - 2.0f});
  });
}

}  // namespace artgen

namespace artgen {

Image DrawIconCalendar() {
  return Icon([](V2 p) {
    const float frame = std::fabs(SdRoundBox(p, {64, 70}, {40, 36}, 8)) - 5.0f;
    const float band = SdRoundBox(p, {64, 44}, {40, 8}, 4);
    const float rings = std::min(SdCapsule(p, {44, 22}, {44, 38}, 5.0f), SdCapsule(p, {84, 22}, {84, 38}, 5.0f));
    float dots = 1e9f;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) dots = std::min(dots, SdRoundBox(p, {44.f + 20.f * c, 68.f + 20.f * r}, {6, 6}, 2));
    return std::min({frame, band, rings, dots});
  });
}

Image DrawIconCode() {
  // A hash sign: a board code is a short run of characters.
  return Icon([](V2 p) {
    const float a = SdCapsule(p, {54, 26}, {44, 102}, 6.0f);
    const float b = SdCapsule(p, {86, 26}, {76, 102}, 6.0f);
    // The lower bar sits 4 px further left, in step with the uprights, which lean about 3.7 px
    // over the same 28 px.
    const float c = SdCapsule(p, {28, 50}, {104, 50}, 6.0f);
    const float d = SdCapsule(p, {24, 78}, {100, 78}, 6.0f);
    return std::min({a, b, c, d});
  });
}

Image DrawIconEdit() {
  // A pencil over a line.
  return Icon([](V2 p) {
    const float body = SdCapsule(p, {40, 88}, {92, 36}, 10.0f);
    const float tip = SdPolygon(p, {{26, 102}, {32, 80}, {48, 96}});
    const float cap = SdCapsule(p, {90, 38}, {98, 30}, 11.0f);
    // Negated, so that the max below cuts this short slot out of the pencil. It lies on the
    // pencil's axis, where x + y = 128.
    const float gap = -SdCapsule(p, {82, 46}, {86, 42}, 3.0f);
    const float base = SdCapsule(p, {60, 108}, {104, 108}, 4.0f);
    // The slot is cut from body and cap first; tip and base are joined afterwards and stay whole.
    return std::min({std::max(std::min(body, cap), gap), tip, base});
  });
}

Image DrawIconShare() {
  // Three linked dots.
  return Icon([](V2 p) {
    const V2 a{38, 64}, b{90, 34}, c{90, 94};
    const float dots = std::min({SdCircle(p, a, 15), SdCircle(p, b, 15), SdCircle(p, c, 15)});
    // The links run from centre to centre, so their ends are hidden inside the dots.
    const float links = std::min(SdCapsule(p, a, b, 5.0f), SdCapsule(p, a, c, 5.0f));
    return std::min(dots, links);
  });
}

}  // namespace artgen
