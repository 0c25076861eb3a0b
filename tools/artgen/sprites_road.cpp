// Road pieces, the end-point marker and the pivot dot: white, tinted by the game.
#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {
constexpr float kU = kPxPerUnit;
constexpr float kRoadHalf = 35.0f * kU;      // road is 70 units thick
constexpr float kFilletRadius = 32.0f * kU;  // inner rounding where the road turns
}  // namespace

Image DrawRoadSegment() {
  // 80 x 100 units: road centred, 5 units clear each side; the top row is the cell edge,
  // the bottom row the cell centre (hidden under road_center).
  Image img(160, 200);
  Fill(
      img,
      [](V2 p) {
        return SdRoundBox(p, {80, 100}, {kRoadHalf, 100}, 0);
      },
      kWhite);
  return img;
}

Image DrawRoadSegmentCapped() {
  // The segment plus a round cap past the cell centre (80 x 135 units, centre at row 200):
  // caps of meeting segments overlap, so joins and the outside of turns come out round
  // without a centre piece of the road's width.
  Image img(160, 270);
  Fill(
      img,
      [](V2 p) {
        // The bar runs past the top edge so the edge row is solid and neighbours meet without a seam.
        return std::min(SdRoundBox(p, {80, 90}, {kRoadHalf, 110}, 0), SdCircle(p, {80, 200}, kRoadHalf));
      },
      kWhite);
  return img;
}

Image DrawRoadSegmentLong() {
  // road_segment_capped with 30 more units of road past the cell edge (80 x 165 units, centre
  // at row 260), for the right and bottom sides: the part past the edge lies under the next
  // cell's tile and facing segment, drawn after it, so cells overlap instead of meeting edge to
  // edge and no rasteriser leaves a seam between them at any scale.
  Image img(160, 330);
  Fill(
      img,
      [](V2 p) {
        return std::min(SdRoundBox(p, {80, 120}, {kRoadHalf, 140}, 0), SdCircle(p, {80, 260}, kRoadHalf));
      },
      kWhite);
  return img;
}

Image DrawRoadCenter() {
  Image img(160, 160);
  Fill(
      img,
      [](V2 p) {
        return SdCircle(p, {80, 80}, kRoadHalf);
      },
      kWhite);
  return img;
}

Image DrawRoadCorner() {
  // 144 units square, centred on the cell centre like the other pieces. Fills the inner corner
  // between the Right and Bottom segments with a concave fillet so the turn reads as a bend.
  Image img(288, 288);
  const float c = 144.0f;
  const float e = kRoadHalf + kFilletRadius;
  Fill(
      img,
      [c, e](V2 p) {
        const float box = SdRoundBox(p, {c + e * 0.5f, c + e * 0.5f}, {e * 0.5f, e * 0.5f}, 0);
        return std::max(box, -SdCircle(p, {c + e, c + e}, kFilletRadius));
      },
      kWhite);
  return img;
}

Image DrawPoint() {
  // 150-unit disc with a faint halo of the same colour; round, so any rotation looks the same.
  Image img(360, 360);
  const V2 c{180, 180};
  Glow(
      img, [c](V2 p) { return SdCircle(p, c, 75 * kU); }, kWhite, 9 * kU, 0.30f);
  Fill(
      img, [c](V2 p) { return SdCircle(p, c, 75 * kU); }, kWhite);
  return img;
}

Image DrawPivot() {
  Image img(80, 80);
  const V2 c{40, 40};
  Glow(
      img, [c](V2 p) { return SdCircle(p, c, 13 * kU); }, kWhite, 3.5f * kU, 0.35f);
  Fill(
      img, [c](V2 p) { return SdCircle(p, c, 13 * kU); }, kWhite);
  return img;
}

}  // namespace artgen
