// 2D vector maths and signed-distance primitives shared by every drawing routine.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen {

// Describes shapes by functions that take a point and return its distance to the outline, all
// built on the small V2 operators. With y pointing down, a positive angle in Rotate turns
// clockwise on screen. StarPolygon produces a vertex list that SdPolygon can measure, and
// SmoothMin joins two distances into one softly merged shape. Nothing here keeps state.
struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline V2 operator*(float s, V2 a) { return {a.x * s, a.y * s}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline float Len(V2 a) { return std::sqrt(Dot(a, a)); }
inline V2 Abs(V2 a) { return {std::fabs(a.x), std::fabs(a.y)}; }
inline V2 Rotate(V2 p, float rad) {
  const float c = std::cos(rad), s = std::sin(rad);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

constexpr float kPi = 3.14159265358979f;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
// The two edges must differ. With e0 above e1 the curve falls instead of rising.
inline float Smoothstep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

// Signed distances: negative inside, in whatever units the caller uses (pixels here).
inline float SdCircle(V2 p, V2 c, float r) { return Len(p - c) - r; }

// Measures to a box shrunk by r and then subtracts r, which rounds the corners, so r should not
// exceed the smaller half size. With half (10, 5), r = 2 and a point 12 to the right of the
// centre, q is (4, -3) and the distance is 4 - 2 = 2.
inline float SdRoundBox(V2 p, V2 c, V2 half, float r) {
  const V2 q = Abs(p - c) - half + V2{r, r};
  const V2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

inline float SdCapsule(V2 p, V2 a, V2 b, float r) {
  const V2 pa = p - a, ba = b - a;
  // Clamping the projection to the segment produces the round ends. The points a and b must
  // differ, as their squared distance is the divisor.
  const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
  return Len(pa - ba * h) - r;
}

inline float SdRing(V2 p, V2 c, float radius, float halfWidth) { return std::fabs(Len(p - c) - radius) - halfWidth; }

// Arc of a ring from angle a0 to a1 (radians, y down, a0 < a1), round caps.
inline float SdArc(V2 p, V2 c, float radius, float a0, float a1, float halfWidth) {
  const V2 d = p - c;
  float ang = std::atan2(d.y, d.x);
  // The angle is moved to within half a turn of the arc's middle, so arcs across the atan2 seam
  // work: for an arc from 3 to 4, an angle of -2.78 becomes about 3.5.
  const float mid = 0.5f * (a0 + a1);
  while (ang < mid - kPi) ang += 2 * kPi;
  while (ang > mid + kPi) ang -= 2 * kPi;
  if (ang >= a0 && ang <= a1) return std::fabs(Len(d) - radius) - halfWidth;
  // Outside the sweep, the nearest part of the arc is one of its two end caps.
  const V2 e0 = c + V2{std::cos(a0), std::sin(a0)} * radius;
  const V2 e1 = c + V2{std::cos(a1), std::sin(a1)} * radius;
  return std::min(Len(p - e0), Len(p - e1)) - halfWidth;
}

// Exact distance to a closed polygon (any winding).
inline float SdPolygon(V2 p, const std::vector<V2>& v) {
  // Squared distances are compared, so one square root at the end is enough. The polygon needs at
  // least one vertex, and neighbouring vertices must not coincide.
  float d = Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const V2 e = v[j] - v[i], w = p - v[i];
    const V2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
    d = std::min(d, Dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // Each edge that crosses the point's horizontal line on one side flips the sign, so an odd
    // count means inside. Using >= at one end and < at the other counts a shared vertex once.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Star with `points` tips; first tip points at angle `rot` (radians, y down).
inline std::vector<V2> StarPolygon(V2 c, int points, float outer, float inner, float rot) {
  std::vector<V2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate, so five points give ten vertices 36 degrees apart.
    const float a = rot + kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = (i % 2 == 0) ? outer : inner;
    v.push_back(c + V2{std::cos(a), std::sin(a)} * r);
  }
  return v;
}

// Where the inputs differ by k or more this is the plain minimum; where they are equal it lies k /
// 4 below. k must not be zero.
inline float SmoothMin(float a, float b, float k) {
  const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return Mix(b, a, h) - k * h * (1.0f - h);
}

}  // namespace artgen
