// The launcher icon: a small board with two linked pairs, in the roads' own style.
#include "raster.h"
#include "sprites.h"

namespace artgen {

Image DrawAppIcon() {
  Image img(256, 256);
  const V2 mid{128, 128};
  Shade(img, [&](V2 p) {
    const float d = SdRoundBox(p, mid, {120, 120}, 52);
    return WithAlpha(MixColor(Hex(0x25386A), Hex(0x0E1630), Clamp01((p.y - 8) / 240)), Coverage(d));
  });
  auto at = [](int col, int row) { return V2{64.0f + 64.0f * col, 64.0f + 64.0f * row}; };
  // Faint cells, so it reads as a board even at 32 px.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) Fill(img, [&](V2 p) { return SdRoundBox(p, at(c, r), {27, 27}, 9); }, Hex(0xFFFFFF, 0.07f));
  struct Pair {
    std::vector<V2> cells;
    Color colour;
  };
  const Pair pairs[] = {{{at(0, 0), at(0, 1), at(0, 2), at(1, 2), at(2, 2)}, Hex(0xFF8A3D)},
                        {{at(1, 0), at(2, 0), at(2, 1)}, Hex(0x35C6D8)}};
  for (const Pair& pair : pairs) {
    Fill(
        img,
        [&](V2 p) {
          float d = 1e9f;
          for (size_t i = 0; i + 1 < pair.cells.size(); ++i) d = std::min(d, SdCapsule(p, pair.cells[i], pair.cells[i + 1], 15));
          d = std::min({d, SdCircle(p, pair.cells.front(), 27), SdCircle(p, pair.cells.back(), 27)});
          return d;
        },
        pair.colour);
  }
  Fill(img, [&](V2 p) { return SdCircle(p, at(1, 1), 10); }, Hex(0xFFFFFF, 0.35f));
  return img;
}

}  // namespace artgen
