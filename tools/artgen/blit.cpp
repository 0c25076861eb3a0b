// Sprite drawing and downscaling for the contact sheets.
#include "blit.h"

#include <cmath>

namespace artgen {

namespace {
// Draws transformed sprites onto an image and shrinks images, with colours premultiplied by alpha
// throughout. DrawSprite works backwards: for each canvas pixel near the pivot's landing point it
// undoes the placement, reads the sprite through the bilinear Sample, applies the tint and blends
// the result over the canvas. Downscale stands apart and averages whole source pixels.
Px Sample(const Image& img, float x, float y) {
  // Pixel centres at +0.5; outside the sprite is transparent.
  x -= 0.5f, y -= 0.5f;
  // A plain cast would round -0.3 up to 0 and give a negative weight; floor gives -1 and a
  // fraction of 0.7.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  Px out;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int xi = x0 + i, yi = y0 + j;
      if (xi < 0 || yi < 0 || xi >= img.width() || yi >= img.height()) continue;
      // The four weights sum to 1, so neighbours skipped outside the sprite leave a smaller sum
      // and the edge fades out.
      const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
      const Px& p = img.at(xi, yi);
      out.r += p.r * w, out.g += p.g * w, out.b += p.b * w, out.a += p.a * w;
    }
  return out;
}
}  // namespace

void DrawSprite(Image& dst, const Image& sprite, const Placement& pl) {
  const float rad = pl.degrees * kPi / 180.0f;
  // The scaled diagonal bounds the distance from a pivot inside the sprite to any corner, whatever
  // the angle: a 3 by 4 sprite at scale 2 reaches 10 pixels.
  const float reach = pl.scale * std::hypot(static_cast<float>(sprite.width()), static_cast<float>(sprite.height()));
  const int x0 = std::max(0, static_cast<int>(pl.at.x - reach)),
            x1 = std::min(dst.width() - 1, static_cast<int>(pl.at.x + reach));
  const int y0 = std::max(0, static_cast<int>(pl.at.y - reach)),
            y1 = std::min(dst.height() - 1, static_cast<int>(pl.at.y + reach));
  // When shrinking a lot, sample a small grid per pixel so thin parts do not alias.
  const int ss = pl.scale < 0.5f ? 3 : 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Px acc;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          // With ss = 3 the samples sit at 1/6, 1/2 and 5/6 of the pixel; with ss = 1 the only
          // sample is its centre.
          const V2 c{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / static_cast<float>(ss),
                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / static_cast<float>(ss)};
          // The placement is undone in reverse order: position, rotation, scale, then back to the
          // sprite's own origin. The scale must not be zero.
          const V2 local = Rotate(c - pl.at, -rad) * (1.0f / pl.scale) + pl.pivot;
          const Px s = Sample(sprite, local.x, local.y);
          acc.r += s.r, acc.g += s.g, acc.b += s.b, acc.a += s.a;
        }
      const float n = 1.0f / static_cast<float>(ss * ss);
      const float ta = pl.tint.a;
      // Colour is multiplied by the tint's alpha as well, which keeps the result premultiplied for
      // the blend below.
      const Px s{acc.r * n * pl.tint.r * ta, acc.g * n * pl.tint.g * ta, acc.b * n * pl.tint.b * ta, acc.a * n * ta};
      if (s.a <= 0.0f) continue;
      Px& d = dst.at(x, y);
      const float k = 1.0f - s.a;
      d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
    }
}

Image Downscale(const Image& src, int w, int h) {
  Image out(w, h);
  const float sx = static_cast<float>(src.width()) / static_cast<float>(w);
  const float sy = static_cast<float>(src.height()) / static_cast<float>(h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each output pixel covers at least one source pixel, even when enlarging. Shrinking 10
      // pixels to 4 gives the ranges 0-2, 2-5, 5-7 and 7-10, end excluded.
      const int xa = static_cast<int>(static_cast<float>(x) * sx),
                xb = std::max(xa + 1, static_cast<int>(static_cast<float>(x + 1) * sx));
      const int ya = static_cast<int>(static_cast<float>(y) * sy),
                yb = std::max(ya + 1, static_cast<int>(static_cast<float>(y + 1) * sy));
      Px acc;
      float n = 0;
      for (int j = ya; j < std::min(yb, src.height()); ++j)
        for (int i = xa; i < std::min(xb, src.width()); ++i) {
          const Px& p = src.at(i, j);
          acc.r += p.r, acc.g += p.g, acc.b += p.b, acc.a += p.a;
          n += 1;
        }
      out.at(x, y) = {acc.r / n, acc.g / n, acc.b / n, acc.a / n};
    }
  return out;
}

}  // namespace artgen
