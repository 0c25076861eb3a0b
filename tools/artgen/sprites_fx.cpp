// Effect sprites (touch burst and particles): white with soft alpha, tinted and faded by the game.
#include "raster.h"
#include "sprites.h"

namespace artgen {

namespace {
// Radial alpha painter over a square sprite; f gets the distance from the centre over the half size.
template <class F>
Image Radial(int size, F&& f) {
  Image img(size, size);
  const float h = static_cast<float>(size) * 0.5f;
  Shade(img, [&](V2 p) { return WithAlpha(kWhite, Clamp01(f(Len(p - V2{h, h}) / h))); });
  return img;
}
}  // namespace

Image DrawTouchEffect() {
  // Soft ring with a faint core; fades to zero before the sprite edge so scaling shows no box.
  return Radial(256, [](float r) {
    const float ring = std::exp(-std::pow((r - 0.66f) / 0.085f, 2.0f));
    const float core = 0.22f * std::exp(-std::pow(r / 0.5f, 2.0f));
    const float halo = 0.25f * std::exp(-std::pow((r - 0.66f) / 0.22f, 2.0f));
    return (ring + core + halo) * Smoothstep(1.0f, 0.92f, r);
  });
}

Image DrawParticleGlow() {
  return Radial(128, [](float r) { return std::exp(-r * r * 7.0f) * Smoothstep(1.0f, 0.85f, r); });
}

Image DrawParticleRing() {
  return Radial(128, [](float r) {
    const float line = Coverage((std::fabs(r - 0.8f) - 0.045f) * 64.0f);
    const float glow = 0.35f * std::exp(-std::pow((r - 0.8f) / 0.1f, 2.0f));
    return std::max(line, glow) * Smoothstep(1.0f, 0.95f, r);
  });
}

Image DrawParticleSpark() {
  // Four-point sparkle: concave star (astroid) with a bright core and a soft glow.
  Image img(128, 128);
  const V2 c{64, 64};
  auto star = [c](V2 p) {
    const V2 q = Abs(p - c) * (1.0f / 60.0f);
    const float k = std::pow(std::sqrt(q.x) + std::sqrt(q.y), 2.0f);  // 1 on the astroid-like edge
    return (k - 1.0f) * 60.0f * 0.35f;
  };
  Glow(
      img, [c](V2 p) { return SdCircle(p, c, 6.0f); }, kWhite, 20.0f, 0.55f, 0.55f);
  Fill(img, star, kWhite);
  return img;
}

Image DrawParticleStar() {
  Image img(128, 128);
  const auto poly = StarPolygon({64, 68}, 5, 54.0f, 23.0f, -kPi * 0.5f);
  Glow(
      img, [&](V2 p) { return SdPolygon(p, poly) - 4.0f; }, kWhite, 6.0f, 0.35f);
  Fill(
      img, [&](V2 p) { return SdPolygon(p, poly) - 4.0f; }, kWhite);
  return img;
}

}  // namespace artgen
