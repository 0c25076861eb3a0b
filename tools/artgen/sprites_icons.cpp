// White 128 px icons (and the lock), drawn with round strokes to match the road style.
#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {
constexpr float kStroke = 7.0f;  // half-width of an icon stroke, px

// Angles are measured with y growing downwards, so positive ones turn clockwise on the picture:
// Deg(-90) points up, Deg(90) down.
float Deg(float d) { return d * kPi / 180.0f; }

// An icon is one distance function filled once, so its parts are joined inside sdf with std::min;
// overlapping strokes then don't blend twice along their soft edges.
template <class Sdf>
Image Icon(Sdf&& sdf) {
  Image img(128, 128);
  Fill(img, sdf, kWhite);
  return img;
}

// Turns the point into the ellipse's own frame (rot in radians), scales it so the edge lies at
// length 1, then scales back by the smaller radius. The result is true along the short axis and
// too small along the long one: with radii 15 and 11, a point 3 px past the long end gives 0.2 *
// 11 = 2.2. Both radii must be non-zero.
float SdEllipse(V2 p, V2 c, float rx, float ry, float rot) {
  const V2 q = Rotate(p - c, -rot);
  const float k = Len(V2{q.x / rx, q.y / ry});
  return (k - 1.0f) * std::min(rx, ry);
}
}  // namespace

Image DrawLock() {
  return Icon([](V2 p) {
    const float shackle =
        std::min({SdArc(p, {64, 52}, 22, Deg(180), Deg(360), kStroke), SdCapsule(p, {42, 52}, {42, 66}, kStroke),
                  SdCapsule(p, {86, 52}, {86, 66}, kStroke)});
    const float body = SdRoundBox(p, {64, 86}, {38, 28}, 10);
    const float hole = std::min(SdCircle(p, {64, 81}, 7.5f), SdCapsule(p, {64, 81}, {64, 95}, 3.5f));
    // The max with -hole cuts the keyhole out. It has to follow the union, or the body would fill
    // the hole again.
    return std::max(std::min(shackle, body), -hole);
  });
}

Image DrawIconHint() {
  return Icon([](V2 p) {
    const V2 c{64, 60};
    const std::vector<V2> neck{{49, 74}, {79, 74}, {75, 94}, {53, 94}};
    float bulb = SmoothMin(SdCircle(p, c, 27), SdPolygon(p, neck) - 2, 8);
    // A highlight cut into the glass reads as a bulb rather than a blob.
    bulb = std::max(bulb, -SdArc(p, c, 16, Deg(185), Deg(255), 3.5f));
    const float base = std::min(SdCapsule(p, {52, 102}, {76, 102}, 4.5f), SdCapsule(p, {56, 113}, {72, 113}, 4.5f));
    float rays = 1e9f;
    // Straight up and 55 degrees to either side. With its round cap a ray starts 37 - 4 = 33 px
    // out, 6 px clear of the 27 px glass.
    for (float a : {-90.0f, -35.0f, -145.0f}) {
      const V2 d{std::cos(Deg(a)), std::sin(Deg(a))};
      rays = std::min(rays, SdCapsule(p, c + d * 37.0f, c + d * 47.0f, 4.0f));
    }
    return std::min({bulb, base, rays});
  });
}

Image DrawIconRestart() {
  return Icon([](V2 p) {
    const V2 c{64, 66};
    const float R = 36, a1 = Deg(215);
    // Sweeps 255 degrees clockwise, from the upper right through the bottom to the upper left,
    // which leaves the gap at the top.
    const float arc = SdArc(p, c, R, Deg(-40), a1, kStroke);
    const V2 end = c + V2{std::cos(a1), std::sin(a1)} * R;
    // The derivative of the arc point by angle, so it points the way the sweep runs and the head
    // follows any change of a1.
    const V2 tan{-std::sin(a1), std::cos(a1)};
    const V2 nrm{std::cos(a1), std::sin(a1)};
    const std::vector<V2> head{end + tan * 20.0f, end + nrm * 17.0f - tan * 3.0f, end - nrm * 17.0f - tan * 3.0f};
    return std::min(arc, SdPolygon(p, head) - 2.5f);
  });
}

// Undo: a shaft leaving a left-pointing head, bending round on the right and coming back below.
Image DrawIconUndo() {
  return Icon([](V2 p) {
    const V2 c{74, 70};
    const float R = 24;
    // The arc ends at y = 70 - 24 = 46 and 70 + 24 = 94, exactly where the two shafts run; a new
    // centre or radius means moving them too.
    const float bend = std::min({SdCapsule(p, {40, 46}, {74, 46}, kStroke), SdArc(p, c, R, Deg(-90), Deg(90), kStroke),
                                 SdCapsule(p, {74, 94}, {50, 94}, kStroke)});
    const std::vector<V2> head{{20, 46}, {44, 26}, {44, 66}};
    return std::min(bend, SdPolygon(p, head) - 2.5f);
  });
}

Image DrawIconMenu() {
  return Icon([](V2 p) {
    return std::min({SdCapsule(p, {30, 38}, {98, 38}, kStroke), SdCapsule(p, {30, 64}, {98, 64}, kStroke),
                     SdCapsule(p, {30, 90}, {98, 90}, kStroke)});
  });
}

Image DrawIconBack() {
  return Icon([](V2 p) {
    return std::min({SdCapsule(p, {34, 64}, {96, 64}, kStroke), SdCapsule(p, {34, 64}, {60, 38}, kStroke),
                     SdCapsule(p, {34, 64}, {60, 90}, kStroke)});
  });
}

Image DrawIconMusic() {
  return Icon([](V2 p) {
    const float heads = std::min(SdEllipse(p, {44, 96}, 15, 11, Deg(-22)), SdEllipse(p, {90, 86}, 15, 11, Deg(-22)));
    const float stems = std::min(SdCapsule(p, {56, 92}, {56, 34}, 4.5f), SdCapsule(p, {102, 82}, {102, 24}, 4.5f));
    const std::vector<V2> beam{{52, 30}, {106, 18}, {106, 34}, {52, 46}};
    return std::min({heads, stems, SdPolygon(p, beam) - 1.0f});
  });
}

Image DrawIconSound() {
  return Icon([](V2 p) {
    const std::vector<V2> cone{{24, 50}, {44, 50}, {68, 30}, {68, 98}, {44, 78}, {24, 78}};
    const float speaker = SdPolygon(p, cone) - 3.0f;
    const float waves =
        std::min(SdArc(p, {70, 64}, 18, Deg(-48), Deg(48), 5.0f), SdArc(p, {70, 64}, 36, Deg(-50), Deg(50), 5.0f));
    return std::min(speaker, waves);
  });
}

Image DrawIconClose() {
  return Icon([](V2 p) {
    return std::min(SdCapsule(p, {38, 38}, {90, 90}, kStroke + 1), SdCapsule(p, {90, 38}, {38, 90}, kStroke + 1));
  });
}

Image DrawIconPlay() {
  return Icon([](V2 p) {
    const std::vector<V2> tri{{50, 38}, {50, 90}, {94, 64}};
    // Growing the triangle by 9 px rounds its corners. Its centroid, near x = 64.7, sits
    // mid-picture, not its extent of 41 to 103.
    return SdPolygon(p, tri) - 9.0f;
  });
}

}  // namespace artgen
