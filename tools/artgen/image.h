// RGBA float image (premultiplied alpha, sRGB-encoded) and the basic compositing on it.
#pragma once

#include <cstdint>
#include <vector>

#include "geom.h"

namespace artgen {

// Straight-alpha colour, components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Color Hex(uint32_t rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, a};
}
inline Color MixColor(Color x, Color y, float t) {
  return {Mix(x.r, y.r, t), Mix(x.g, y.g, t), Mix(x.b, y.b, t), Mix(x.a, y.a, t)};
}
inline Color Scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
inline Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
constexpr Color kWhite{1, 1, 1, 1};

// Premultiplied pixel.
struct Px {
  float r = 0, g = 0, b = 0, a = 0;
};

class Image {
 public:
  Image() = default;
  Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

  int width() const { return w_; }
  int height() const { return h_; }
  Px& at(int x, int y) { return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)]; }
  const Px& at(int x, int y) const {
    return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
  }

  // Source-over of a straight colour with extra coverage.
  void Blend(int x, int y, Color c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0.0f) return;
    Px& d = at(x, y);
    const float k = 1.0f - a;
    d.r = c.r * a + d.r * k;
    d.g = c.g * a + d.g * k;
    d.b = c.b * a + d.b * k;
    d.a = a + d.a * k;
  }
  // Light added on top (glows on opaque pictures); alpha grows the same way as source-over.
  void AddLight(int x, int y, Color c, float amount) {
    if (amount <= 0.0f) return;
    Px& d = at(x, y);
    d.r += c.r * amount;
    d.g += c.g * amount;
    d.b += c.b * amount;
    d.a = d.a + amount * (1.0f - d.a);
  }

  // Straight-alpha 8-bit RGBA rows, clamped and rounded.
  std::vector<uint8_t> ToRgba8() const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<Px> px_;
};

// Composites `src` over `dst` with its top-left at (ox, oy).
void Composite(Image& dst, const Image& src, int ox, int oy);

// Separable box blur applied three times (close to Gaussian) on premultiplied pixels.
void Blur(Image& img, int radius);

}  // namespace artgen
