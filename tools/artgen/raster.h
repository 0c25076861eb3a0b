// Anti-aliased painting of signed-distance shapes onto an Image (pixel-centre sampling).
#pragma once

#include <algorithm>
#include <cmath>

#include "image.h"

namespace artgen {

// Coverage of a pixel whose centre lies at signed distance d (pixels); ~1 px soft edge.
inline float Coverage(float d) { return Clamp01(0.5f - d); }

// Fills where sdf(p) < 0, p in pixel coordinates (pixel centres at +0.5).
template <class Sdf>
void Fill(Image& img, Sdf&& sdf, Color c) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const float cov = Coverage(sdf(V2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
      if (cov > 0.0f) img.Blend(x, y, c, cov);
    }
}

// Same, only inside the pixel box around (cx, cy) with half-size r (for small shapes on big images).
template <class Sdf>
void FillNear(Image& img, V2 c, float r, Sdf&& sdf, Color col) {
  const int x0 = std::max(0, static_cast<int>(c.x - r - 2)),
            x1 = std::min(img.width() - 1, static_cast<int>(c.x + r + 2));
  const int y0 = std::max(0, static_cast<int>(c.y - r - 2)),
            y1 = std::min(img.height() - 1, static_cast<int>(c.y + r + 2));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float cov = Coverage(sdf(V2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
      if (cov > 0.0f) img.Blend(x, y, col, cov);
    }
}

// Soft glow outside a shape: opacity peak * exp(-(d/radius)^2) for d > 0, `inside` opacity within.
template <class Sdf>
void Glow(Image& img, Sdf&& sdf, Color c, float radius, float peak, float inside = 0.0f) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const float d = sdf(V2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      const float t = d > 0.0f ? peak * std::exp(-(d * d) / (radius * radius)) : inside;
      if (t > 0.0f) img.Blend(x, y, c, t);
    }
}

// Per-pixel painter: f(p) returns the straight colour to blend (its alpha is the coverage).
template <class F>
void Shade(Image& img, F&& f) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const Color c = f(V2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      if (c.a > 0.0f) img.Blend(x, y, c, 1.0f);
    }
}

}  // namespace artgen
