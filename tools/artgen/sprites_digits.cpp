// White digits 0-9 (72 x 104 px) for number rows, drawn with round strokes like the icons.
#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {
// Draws a digit by describing it as a signed distance, negative inside the strokes, and filling
// that shape with white. DrawDigit makes the canvas and Fill asks DigitSdf about points on it.
// Strokes are joined by taking the smallest distance, so they have to touch or overlap to read as
// one shape.
constexpr float kStroke = 8.0f;  // half-width of a digit stroke, px
float Deg(float d) { return d * kPi / 180.0f; }

float Six(V2 p) {
  const float bowl = SdRing(p, {36, 68}, 21, kStroke);
  const float stem = SdArc(p, {62, 68}, 46, Deg(180), Deg(248), kStroke);
  return std::min(bowl, stem);
}

float DigitSdf(int d, V2 p) {
  switch (d) {
    case 0: return std::fabs(SdRoundBox(p, {36, 52}, {22, 38}, 22)) - kStroke;
    case 1: return std::min(SdCapsule(p, {40, 14}, {40, 90}, kStroke), SdCapsule(p, {40, 14}, {24, 28}, kStroke));
    case 2:
      // Angles run clockwise on screen because y grows downward. The arc ends at 405 degrees, that
      // is 45, at about (50.8, 49.8), exactly where the diagonal starts.
      return std::min({SdArc(p, {36, 35}, 21, Deg(180), Deg(405), kStroke),
                       SdCapsule(p, {50.8f, 49.8f}, {14, 90}, kStroke), SdCapsule(p, {14, 90}, {58, 90}, kStroke)});
    case 3:
      return std::min(SdArc(p, {35, 33}, 19, Deg(200), Deg(450), kStroke),
                      SdArc(p, {35, 71}, 19, Deg(270), Deg(520), kStroke));
    case 4:
      return std::min({SdCapsule(p, {46, 14}, {46, 90}, kStroke), SdCapsule(p, {46, 14}, {12, 66}, kStroke),
                       SdCapsule(p, {12, 66}, {60, 66}, kStroke)});
    case 5:
      return std::min({SdCapsule(p, {58, 14}, {22, 14}, kStroke), SdCapsule(p, {22, 14}, {21, 50}, kStroke),
                       SdArc(p, {35, 67}, 22, Deg(230), Deg(520), kStroke)});
    case 6: return Six(p);
    case 7: return std::min(SdCapsule(p, {12, 14}, {60, 14}, kStroke), SdCapsule(p, {60, 14}, {28, 90}, kStroke));
    case 8: return std::min(SdRing(p, {36, 32}, 16, kStroke), SdRing(p, {36, 70}, 20, kStroke));
    // Also catches any value outside 0 to 8. Turning the point about the centre (36, 52) puts the
    // bowl at (36, 36).
    default: return Six({72 - p.x, 104 - p.y});  // 9 is 6 turned half round
  }
}
}  // namespace

Image DrawDigit(int d) {
  Image img(72, 104);
  Fill(img, [d](V2 p) { return DigitSdf(d, p); }, kWhite);
  return img;
}

}  // namespace artgen
