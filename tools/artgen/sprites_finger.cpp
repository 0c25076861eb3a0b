// Tutorial hand: white glove-like hand pointing up, dark outline and a soft drop shadow.
#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {
// The hand as one signed distance, pixels in the 256 px sprite; index fingertip at (112, 22).
float Hand(V2 p) {
  const float index = SdCapsule(p, {112, 40}, {112, 140}, 19);
  const float palm = SdRoundBox(p, {134, 182}, {42, 46}, 26);
  float curled = 1e9f;
  for (int i = 0; i < 3; ++i) {
    const float y = 134.0f + 26.0f * static_cast<float>(i);
    curled = std::min(curled, SdCapsule(p, {140, y}, {186 - 5.0f * static_cast<float>(i), y + 2}, 13));
  }
  const float thumb = SdCapsule(p, {92, 196}, {68, 150}, 17);
  float hand = SmoothMin(SmoothMin(index, palm, 10), curled, 3);
  hand = SmoothMin(hand, thumb, 8);
  // Cuff at the wrist.
  const float cuff = SdRoundBox(p, {142, 236}, {42, 14}, 8);
  return std::min(hand, cuff);
}

// Crease lines between curled fingers, the thumb and the cuff.
float Creases(V2 p) {
  float d = 1e9f;
  for (int i = 0; i < 2; ++i) {
    const float y = 147.0f + 26.0f * static_cast<float>(i);
    d = std::min(d, SdCapsule(p, {156, y}, {190 - 5.0f * static_cast<float>(i), y + 1}, 2.2f));
  }
  d = std::min(d, SdCapsule(p, {112, 142}, {128, 142}, 2.2f));
  d = std::min(d, SdCapsule(p, {86, 176}, {98, 196}, 2.2f));
  d = std::min(d, SdCapsule(p, {104, 222}, {180, 222}, 2.2f));
  return d;
}
}  // namespace

Image DrawFinger() {
  Image img(256, 256);
  const Color ink = Hex(0x151A29);
  Image shadow(256, 256);
  Fill(
      shadow,
      [](V2 p) {
        return Hand(p - V2{8, 10}) - 5.0f;
      },
      Hex(0x000000, 0.45f));
  Blur(shadow, 5);
  Composite(img, shadow, 0, 0);
  Fill(
      img, [](V2 p) { return Hand(p) - 5.0f; }, ink);
  Shade(img, [](V2 p) {
    const float d = Hand(p);
    // Faint cool shade toward the lower right so the white hand has volume.
    const Color c = MixColor(kWhite, Hex(0xD6DEEE), Smoothstep(60.0f, 240.0f, p.x * 0.4f + p.y * 0.6f));
    return WithAlpha(c, Coverage(d));
  });
  Fill(
      img, [](V2 p) { return std::max(Creases(p), Hand(p) + 4.0f); }, WithAlpha(ink, 0.85f));
  return img;
}

}  // namespace artgen
