// Implementations of the colour maths used by the palette optimiser and its tests.
#include "colour_science.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
// Converts sRGB colours to linear light, Lab and luminance, and uses these to measure differences
// and contrast and to simulate colour vision. SrgbToLinear is the shared first step, because the
// matrices and weighted sums apply to linear light, not to encoded values. Ciede2000 starts from
// Lab values, while ContrastRatio and SimulateVision take sRGB directly. Angles are kept in
// degrees and converted only around the standard trigonometric calls.
constexpr double kPiD = 3.14159265358979323846;
double Deg(double rad) { return rad * 180.0 / kPiD; }
double Rad(double deg) { return deg * kPiD / 180.0; }

using Mat3 = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, severity 1.0.
constexpr Mat3 kProtan{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
// Each row of the three matrices sums to 1 within rounding, so greys pass through unchanged:
// 0.367322 + 0.860646 - 0.227968 = 1.
constexpr Mat3 kDeutan{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Mat3 kTritan{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// The straight part avoids the cube root's endless slope at zero. Both branches give 6/29 where
// they meet.
double LabF(double t) {
  constexpr double d = 6.0 / 29.0;
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}
}  // namespace

// Negative input takes the linear branch, so pow never gets a negative base.
double SrgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double LinearToSrgb(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

Lab SrgbToLab(const Rgb& s) {
  const double r = SrgbToLinear(s[0]), g = SrgbToLinear(s[1]), b = SrgbToLinear(s[2]);
  const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
  // Dividing by the white point makes sRGB white come out as L = 100 with a and b close to 0.
  const double fx = LabF(x / 0.95047), fy = LabF(y / 1.0), fz = LabF(z / 1.08883);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double LabChroma(const Lab& lab) { return std::hypot(lab.a, lab.b); }
double LabHueDegrees(const Lab& lab) {
  const double h = Deg(std::atan2(lab.b, lab.a));
  // atan2 returns -180 to 180 degrees, so -90 becomes 270.
  return h < 0 ? h + 360.0 : h;
}

double Ciede2000(const Lab& x, const Lab& y) {
  const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
  const double cBar = 0.5 * (c1 + c2);
  const double cBar7 = std::pow(cBar, 7.0);
  // The factor is 0.5 for greys and falls towards 0 as chroma grows, so it mainly stretches the a
  // axis of dull colours.
  const double g = 0.5 * (1.0 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
  const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
  auto hue = [](double b, double a) {
    if (a == 0.0 && b == 0.0) return 0.0;
    const double h = Deg(std::atan2(b, a));
    return h < 0 ? h + 360.0 : h;
  };
  const double hp1 = hue(x.b, a1), hp2 = hue(y.b, a2);

  const double dL = y.L - x.L;
  const double dC = cp2 - cp1;
  double dh = 0.0;
  // The hue difference takes the short way round: from 350 to 10 the raw -340 becomes 20. If
  // either colour is grey it stays 0.
  if (cp1 * cp2 != 0.0) {
    dh = hp2 - hp1;
    if (dh > 180.0)
      dh -= 360.0;
    else if (dh < -180.0)
      dh += 360.0;
  }
  const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Rad(dh / 2.0));

  const double lBar = 0.5 * (x.L + y.L);
  const double cpBar = 0.5 * (cp1 + cp2);
  // With a grey, whose hue is set to 0, the plain sum is already the other colour's hue. Otherwise
  // the mean must lie on the shorter arc: 300 and 20 differ by more than 180 and sum to 320, which
  // gives 340, not 160.
  double hBar = hp1 + hp2;
  if (cp1 * cp2 != 0.0) {
    if (std::fabs(hp1 - hp2) <= 180.0)
      hBar *= 0.5;
    else if (hp1 + hp2 < 360.0)
      hBar = 0.5 * (hp1 + hp2 + 360.0);
    else
      hBar = 0.5 * (hp1 + hp2 - 360.0);
  }
  const double t = 1.0 - 0.17 * std::cos(Rad(hBar - 30.0)) + 0.24 * std::cos(Rad(2.0 * hBar)) +
                   0.32 * std::cos(Rad(3.0 * hBar + 6.0)) - 0.20 * std::cos(Rad(4.0 * hBar - 63.0));
  // A bell curve centred on hue 275 limits the rotation term rt to the blues; elsewhere it is
  // close to 0.
  const double dTheta = 30.0 * std::exp(-std::pow((hBar - 275.0) / 25.0, 2.0));
  const double cpBar7 = std::pow(cpBar, 7.0);
  const double rc = 2.0 * std::sqrt(cpBar7 / (cpBar7 + std::pow(25.0, 7.0)));
  const double l50 = (lBar - 50.0) * (lBar - 50.0);
  const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
  const double sc = 1.0 + 0.045 * cpBar;
  const double sh = 1.0 + 0.015 * cpBar * t;
  const double rt = -std::sin(Rad(2.0 * dTheta)) * rc;
  const double tl = dL / sl, tc = dC / sc, th = dH / sh;
  return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

const char* VisionName(Vision v) {
  switch (v) {
    case Vision::kNormal:
      return "normal";
    case Vision::kProtan:
      return "protanopia";
    case Vision::kDeutan:
      return "deuteranopia";
    case Vision::kTritan:
      return "tritanopia";
  }
  return "?";
}

Rgb SimulateVision(Vision v, const Rgb& s) {
  if (v == Vision::kNormal) return s;
  // Every value other than kNormal, kProtan and kDeutan ends up with the tritan matrix, so a new
  // enumerator needs its own case here.
  const Mat3& m = v == Vision::kProtan ? kProtan : v == Vision::kDeutan ? kDeutan : kTritan;
  const Rgb lin{SrgbToLinear(s[0]), SrgbToLinear(s[1]), SrgbToLinear(s[2])};
  Rgb out{};
  for (int i = 0; i < 3; ++i) {
    const double c = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    // The matrices have negative entries and entries above 1, so pure green under kProtan gives
    // 1.052583 in the first channel and must be clamped before encoding.
    out[i] = LinearToSrgb(std::clamp(c, 0.0, 1.0));
  }
  return out;
}

double RelativeLuminance(const Rgb& s) {
  return 0.2126 * SrgbToLinear(s[0]) + 0.7152 * SrgbToLinear(s[1]) + 0.0722 * SrgbToLinear(s[2]);
}

double ContrastRatio(const Rgb& x, const Rgb& y) {
  const double lx = RelativeLuminance(x), ly = RelativeLuminance(y);
  // Sorting by luminance makes the argument order irrelevant. The 0.05 keeps the divisor above
  // zero, and white on black gives 1.05 / 0.05 = 21.
  return (std::max(lx, ly) + 0.05) / (std::min(lx, ly) + 0.05);
}

}  // namespace artgen
