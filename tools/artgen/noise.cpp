// Value noise on an integer lattice with smoothstep interpolation.
#include "noise.h"

#include <cmath>

#include "normal_rng.h"

namespace artgen {

namespace {
// Noise is built by hashing the integer corners around a point and blending them with this easing
// curve, whose slope is zero at 0 and 1, so neighbouring cells join without a crease. The fractal
// sums layer that noise over several octaves and divide by the total weight to stay in its range.
float Fade(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

float ValueNoise1(float x, uint64_t seed) {
  const float fl = std::floor(x);
  // Floor, not truncation, keeps x - fl in [0, 1) for negative x: -0.25 lies in cell -1 at 0.75.
  const auto i = static_cast<int32_t>(fl);
  return Mix(Hash01(i, 0, seed), Hash01(i + 1, 0, seed), Fade(x - fl));
}

float ValueNoise2(V2 p, uint64_t seed) {
  const float fx = std::floor(p.x), fy = std::floor(p.y);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  const float u = Fade(p.x - fx), v = Fade(p.y - fy);
  const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return Mix(Mix(a, b, u), Mix(c, d, u), v);
}

float Fbm1(float x, uint64_t seed, int octaves, float gain) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise1(x, seed + static_cast<uint64_t>(o) * 7919u);
    norm += amp;
    amp *= gain;
    x = x * 2.03f + 17.1f;
  }
  // With gain 0.5, three octaves divide by 1.75; octaves must be at least 1.
  return sum / norm;
}

float Fbm2(V2 p, uint64_t seed, int octaves, float gain) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise2(p, seed + static_cast<uint64_t>(o) * 7919u);
    norm += amp;
    amp *= gain;
    p = V2{p.x * 2.01f + 31.7f, p.y * 2.01f - 11.3f};
  }
  return sum / norm;
}

}  // namespace artgen
