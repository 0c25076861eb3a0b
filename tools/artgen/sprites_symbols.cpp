// Pair symbols: sixteen white shapes for players who can't tell every pair colour apart. They are
// told apart by outline alone (a greyscale picture keeps them distinct), and stay bold enough to read
// on the end point of a 14 x 14 board on a phone.
#include <array>

#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {

constexpr float kSize = 96.0f;
constexpr V2 kMid{48, 48};

std::vector<V2> RegularPolygon(int sides, float radius, float rotation) {
  std::vector<V2> v;
  for (int i = 0; i < sides; ++i) {
    const float a = rotation + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
    v.push_back(kMid + V2{std::cos(a), std::sin(a)} * radius);
  }
  return v;
}

float Shape(int index, V2 p) {
  switch (index) {
    case 0:  // disc
      return SdCircle(p, kMid, 30);
    case 1:  // square
      return SdRoundBox(p, kMid, {28, 28}, 3);
    case 2:  // triangle, point up
      return SdPolygon(p, RegularPolygon(3, 36, -kPi / 2)) - 2;
    case 3:  // diamond
      return SdPolygon(p, {{48, 10}, {84, 48}, {48, 86}, {12, 48}}) - 1;
    case 4:  // five-point star
      return SdPolygon(p, StarPolygon(kMid + V2{0, 3}, 5, 38, 16, -kPi / 2)) - 1.5f;
    case 5:  // plus
      return std::min(SdRoundBox(p, kMid, {34, 10}, 3), SdRoundBox(p, kMid, {10, 34}, 3));
    case 6: {  // cross
      const V2 q = Rotate(p - kMid, kPi / 4) + kMid;
      return std::min(SdRoundBox(q, kMid, {36, 9}, 3), SdRoundBox(q, kMid, {9, 36}, 3));
    }
    case 7: {  // heart
      const float lobes = std::min(SdCircle(p, {34, 38}, 17), SdCircle(p, {62, 38}, 17));
      const float point = SdPolygon(p, {{19, 46}, {77, 46}, {48, 82}});
      return SmoothMin(lobes, point, 4);
    }
    case 8:  // bow tie
      return std::min(SdPolygon(p, {{12, 16}, {48, 48}, {12, 80}}), SdPolygon(p, {{84, 16}, {84, 80}, {48, 48}})) - 2;
    case 9:  // ring
      return SdRing(p, kMid, 26, 8);
    case 10:  // crescent
      return std::max(SdCircle(p, kMid, 32), -SdCircle(p, kMid + V2{15, -9}, 26));
    case 11:  // hollow square
      return std::max(SdRoundBox(p, kMid, {30, 30}, 5), -SdRoundBox(p, kMid, {15, 15}, 2));
    case 12:  // two bars
      return std::min(SdRoundBox(p, {33, 48}, {8, 30}, 3), SdRoundBox(p, {63, 48}, {8, 30}, 3));
    case 13:  // chevron
      return std::min(SdCapsule(p, {16, 66}, {48, 30}, 9), SdCapsule(p, {48, 30}, {80, 66}, 9));
    case 14: {  // drop, point up
      const float body = SdCircle(p, {48, 58}, 24);
      const float tip = SdPolygon(p, {{48, 10}, {70, 48}, {26, 48}});
      return SmoothMin(body, tip, 6);
    }
    default: {  // four dots
      float d = 1e9f;
      for (V2 c : {V2{31, 31}, V2{65, 31}, V2{31, 65}, V2{65, 65}}) d = std::min(d, SdCircle(p, c, 12));
      return d;
    }
  }
}

}  // namespace

Image DrawSymbol(int index) {
  Image img(static_cast<int>(kSize), static_cast<int>(kSize));
  Fill(img, [&](V2 p) { return Shape(index, p); }, kWhite);
  return img;
}

}  // namespace artgen
