// UI sprites for menus and popups: rating stars, buttons and the popup panel.
#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {
// Rounded five-point star centred in a 192 px sprite; shared by the full and empty stars.
float StarShape(V2 p) {
  static const auto poly = StarPolygon({96, 102}, 5, 78.0f, 36.0f, -kPi * 0.5f);
  return SdPolygon(p, poly) - 8.0f;
}
}  // namespace

Image DrawStarFull() {
  Image img(192, 192);
  Glow(img, StarShape, Hex(0xFFB830), 10.0f, 0.45f);
  Shade(img, [](V2 p) {
    const float d = StarShape(p);
    Color body = MixColor(Hex(0xFFE680), Hex(0xFFA41F), Clamp01((p.y - 30.0f) / 140.0f));
    // Darker rim inside the edge, then a glossy highlight on the upper half.
    body = MixColor(body, Hex(0xD9730F), Clamp01(1.0f - (-d) / 7.0f) * 0.8f);
    return WithAlpha(body, Coverage(d));
  });
  Shade(img, [](V2 p) {
    const float d = StarShape(p) + 16.0f;
    const float gloss = Coverage(d) * Smoothstep(115.0f, 60.0f, p.y) * 0.45f;
    return WithAlpha(Hex(0xFFFBE6), gloss);
  });
  return img;
}

Image DrawStarEmpty() {
  Image img(192, 192);
  Fill(img, StarShape, Hex(0x0E1322, 0.75f));
  Shade(img, [](V2 p) {
    const float d = StarShape(p);
    return WithAlpha(Hex(0x56648A), Coverage(std::fabs(d + 2.5f) - 2.5f));
  });
  return img;
}

Image DrawButtonRound() {
  Image img(192, 192);
  Fill(
      img,
      [](V2 p) {
        return SdCircle(p, {96, 96}, 92.0f);
      },
      kWhite);
  return img;
}

Image DrawButtonPill() {
  // 9-slice with 64 px borders on every side: keep the drawn height at the sprite's height
  // (scaled evenly) so the ends stay half-circles; stretch only the width.
  Image img(256, 128);
  Fill(
      img,
      [](V2 p) {
        return SdRoundBox(p, {128, 64}, {124, 60}, 60);
      },
      kWhite);
  return img;
}

Image DrawPanel() {
  // 9-slice with 80 px borders: 24 px of drop shadow, then a 40 px corner radius.
  Image img(256, 256);
  const V2 c{128, 128};
  const V2 half{104, 104};
  const float r = 40.0f;
  auto plate = [=](V2 p) { return SdRoundBox(p, c, half, r); };
  Glow(
      img,
      [&](V2 p) {
        return SdRoundBox(p, c + V2{0, 8}, half, r);
      },
      Hex(0x000000), 16.0f, 0.6f);
  Shade(img, [&](V2 p) {
    Color body = MixColor(Hex(0x1E2640), Hex(0x131829), Clamp01((p.y - 24.0f) / 208.0f));
    return WithAlpha(body, Coverage(plate(p)));  // opaque: a popup under it must not show through
  });
  Shade(img, [&](V2 p) {
    const float d = plate(p);
    const float line = Clamp01(1.0f - std::fabs(d + 2.0f) / 2.0f);
    return WithAlpha(Hex(0x4A5A82), line * Mix(1.0f, 0.35f, Clamp01(p.y / 256.0f)));
  });
  return img;
}

}  // namespace artgen
