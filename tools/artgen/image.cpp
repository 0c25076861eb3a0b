// Image conversion, compositing and blur.
#include "image.h"

#include <cmath>

namespace artgen {

namespace {
// Converts, layers and blurs images of premultiplied float pixels. ToRgba8 divides the alpha back
// out and rounds to bytes through ToByte, which first clamps to 0..1. Composite lays one image
// over another, and Blur feeds rows and then columns through BoxBlurLine.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Keeps a running sum, so the cost per pixel does not grow with the radius. tmp must be as long as
// line, and the final swap leaves the result in line.
void BoxBlurLine(std::vector<Px>& line, std::vector<Px>& tmp, int radius) {
  const int n = static_cast<int>(line.size());
  const float inv = 1.0f / static_cast<float>(2 * radius + 1);
  Px acc;
  // Positions past either end repeat the border pixel, so the blur does not fade at the edges.
  auto get = [&](int i) -> const Px& { return line[static_cast<size_t>(std::clamp(i, 0, n - 1))]; };
  for (int i = -radius; i <= radius; ++i) {
    const Px& p = get(i);
    acc.r += p.r, acc.g += p.g, acc.b += p.b, acc.a += p.a;
  }
  for (int i = 0; i < n; ++i) {
    tmp[static_cast<size_t>(i)] = {acc.r * inv, acc.g * inv, acc.b * inv, acc.a * inv};
    // Slides the window one step: the pixel entering on the right is added and the one leaving on
    // the left is removed.
    const Px& in = get(i + radius + 1);
    const Px& out = get(i - radius);
    acc.r += in.r - out.r, acc.g += in.g - out.g, acc.b += in.b - out.b, acc.a += in.a - out.a;
  }
  line.swap(tmp);
}
}  // namespace

std::vector<uint8_t> Image::ToRgba8() const {
  std::vector<uint8_t> out(px_.size() * 4);
  for (size_t i = 0; i < px_.size(); ++i) {
    const Px& p = px_[i];
    const float a = Clamp01(p.a);
    const uint8_t ab = ToByte(a);
    if (ab == 0) continue;  // fully transparent stays 0,0,0,0 for stable bytes
    // A non-zero ab means that a is at least about 0.002, so this never divides by zero.
    const float inv = 1.0f / a;
    // A stored 0.25 at alpha 0.5 becomes 0.5 and is written as 128.
    out[i * 4 + 0] = ToByte(p.r * inv);
    out[i * 4 + 1] = ToByte(p.g * inv);
    out[i * 4 + 2] = ToByte(p.b * inv);
    out[i * 4 + 3] = ab;
  }
  return out;
}

void Composite(Image& dst, const Image& src, int ox, int oy) {
  for (int y = 0; y < src.height(); ++y) {
    const int dy = y + oy;
    // Rows and columns that fall outside dst are skipped, so offsets may be negative.
    if (dy < 0 || dy >= dst.height()) continue;
    for (int x = 0; x < src.width(); ++x) {
      const int dx = x + ox;
      if (dx < 0 || dx >= dst.width()) continue;
      const Px& s = src.at(x, y);
      Px& d = dst.at(dx, dy);
      const float k = 1.0f - s.a;
      d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
    }
  }
}

void Blur(Image& img, int radius) {
  if (radius <= 0) return;
  const int w = img.width(), h = img.height();
  std::vector<Px> line, tmp;
  // Three box passes come close to a Gaussian and spread each pixel by up to three times the
  // radius.
  for (int pass = 0; pass < 3; ++pass) {
    line.resize(static_cast<size_t>(w));
    tmp.resize(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = img.at(x, y);
      BoxBlurLine(line, tmp, radius);
      for (int x = 0; x < w; ++x) img.at(x, y) = line[static_cast<size_t>(x)];
    }
    // BoxBlurLine takes its length from line, so both buffers must be resized before switching
    // from rows to columns.
    line.resize(static_cast<size_t>(h));
    tmp.resize(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) line[static_cast<size_t>(y)] = img.at(x, y);
      BoxBlurLine(line, tmp, radius);
      for (int y = 0; y < h; ++y) img.at(x, y) = line[static_cast<size_t>(y)];
    }
  }
}

}  // namespace artgen
