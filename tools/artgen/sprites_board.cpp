// Board pieces in full colour: the cell tile, the board backplate and the empty-cell warning.
#include <algorithm>
#include <cmath>

#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {
constexpr float kU = kPxPerUnit;
}

Image DrawKeyCursor() {
  // Keyboard cursor over one cell, drawn 9-slice: everything sits within 80 pixels of the edge so the
  // board can keep the line thick on a dense grid. A white line (tinted at run time) with a dark rim
  // either side so it reads on light pair colours too, and a soft halo; hollow, so the cell shows.
  Image img(400, 400);
  const V2 c{200, 200};
  const V2 half{170, 170};
  const float r = 40;
  Shade(img, [&](V2 p) {
    const float d = SdRoundBox(p, c, half, r);
    const float line = Coverage(std::fabs(d) - 11);
    const float rim = Coverage(std::fabs(d) - 16) * (1.0f - line);
    const float halo = 0.4f * std::exp(-std::pow((d - 16) / 10.0f, 2.0f)) * (d > 0 ? 1.0f : 0.0f);
    Color col = Hex(0xFFFFFF);
    // The rim is drawn as darkened white: the run-time tint keeps it darker than the line.
    const float a = std::max({line, rim * 0.85f, halo});
    const float lit = a > 0 ? (line + 0.25f * halo) / a : 1.0f;
    col.r = col.g = col.b = std::clamp(0.12f + 0.88f * lit, 0.0f, 1.0f);
    col.a = a;
    return col;
  });
  return img;
}

Image DrawCellBg() {
  // 200-unit cell: tile inset 5 units so neighbours leave a 10-unit groove of backplate.
  Image img(400, 400);
  const V2 c{200, 200};
  const V2 half{95 * kU, 95 * kU};
  const float r = 26 * kU;
  auto tile = [=](V2 p) { return SdRoundBox(p, c, half, r); };
  // Body: faint top-to-bottom gradient, darker than any pair colour.
  Shade(img, [&](V2 p) {
    const float cov = Coverage(tile(p));
    const float t = p.y / 400.0f;
    Color col = MixColor(Hex(0x1B2234), Hex(0x141A29), t);
    col.a = cov;
    return col;
  });
  // Rim light on the upper inner edge and a soft shade at the bottom give the tile depth.
  Shade(img, [&](V2 p) {
    const float d = tile(p);
    const float rim = Clamp01(1.0f - std::fabs(d + 2.5f) / 2.5f) * Clamp01(1.0f - p.y / 260.0f);
    return WithAlpha(Hex(0x3A4766), 0.55f * rim);
  });
  Shade(img, [&](V2 p) {
    const float d = tile(p);
    const float inner = Clamp01(1.0f + d / 18.0f) * Coverage(d) * Smoothstep(230.0f, 400.0f, p.y);
    return WithAlpha(Hex(0x0B0F1A), 0.45f * inner);
  });
  return img;
}

Image DrawBoardFrame() {
  // 9-slice: 208 px, 96 px border on every side (48 units at 2 px/unit). The plate edge sits
  // 24 units inside the sprite rect; its corner radius is 24 units; the rest is shadow.
  Image img(208, 208);
  const V2 c{104, 104};
  const float inset = 24 * kU;
  const V2 half{104 - inset, 104 - inset};
  const float r = 24 * kU;
  auto plate = [=](V2 p) { return SdRoundBox(p, c, half, r); };
  Glow(
      img,
      [&](V2 p) {
        return SdRoundBox(p, c + V2{0, 6}, half, r);
      },
      Hex(0x000000), 18.0f, 0.55f);
  Fill(img, plate, Hex(0x0C101C));  // opaque: nothing of the backdrop shows through the board
  Shade(img, [&](V2 p) {
    const float d = plate(p);
    const float line = Clamp01(1.0f - std::fabs(d + 1.5f) / 1.5f);
    const float lit = Mix(0.9f, 0.35f, Clamp01(p.y / 208.0f));
    return WithAlpha(Hex(0x46557A), line * lit);
  });
  return img;
}

Image DrawWarning() {
  // 120 units: amber ring with a dark core and a "!" so it reads on the darkest cells.
  Image img(240, 240);
  const V2 c{120, 120};
  const float R = 44 * kU, w = 4.5f * kU;
  Glow(
      img, [&](V2 p) { return SdCircle(p, c, R + w); }, Hex(0xFF7A2E), 11 * kU, 0.55f);
  Fill(
      img, [&](V2 p) { return SdCircle(p, c, R); }, Hex(0x2A0E0A, 0.92f));
  Shade(img, [&](V2 p) {
    const float cov = Coverage(SdRing(p, c, R, w));
    return WithAlpha(MixColor(Hex(0xFFC23A), Hex(0xFF5233), Clamp01((p.y - 40) / 160.0f)), cov);
  });
  const Color bang = Hex(0xFFF1DC);
  Fill(
      img,
      [&](V2 p) {
        return SdCapsule(p, {120, 78}, {120, 128}, 8.5f);
      },
      bang);
  Fill(
      img,
      [&](V2 p) {
        return SdCircle(p, {120, 158}, 9.5f);
      },
      bang);
  return img;
}

}  // namespace artgen
