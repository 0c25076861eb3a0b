// Colour maths for palette work: sRGB, CIELAB (D65), CIEDE2000, CVD simulation, contrast.
#pragma once

#include <array>

namespace artgen {

using Rgb = std::array<double, 3>;  // sRGB-encoded, 0..1

struct Lab {
  double L = 0, a = 0, b = 0;
};

double SrgbToLinear(double c);
double LinearToSrgb(double c);
Lab SrgbToLab(const Rgb& srgb);
double LabChroma(const Lab& lab);
double LabHueDegrees(const Lab& lab);

// CIEDE2000 with kL = kC = kH = 1 (Sharma, Wu, Dalal 2005).
double Ciede2000(const Lab& x, const Lab& y);

enum class Vision { kNormal, kProtan, kDeutan, kTritan };
constexpr std::array<Vision, 4> kAllVisions{Vision::kNormal, Vision::kProtan, Vision::kDeutan, Vision::kTritan};
const char* VisionName(Vision v);

// Machado, Oliveira, Fernandes 2009, severity 1.0, applied in linear RGB; result clamped to gamut.
Rgb SimulateVision(Vision v, const Rgb& srgb);

// WCAG 2 relative luminance and contrast ratio.
double RelativeLuminance(const Rgb& srgb);
double ContrastRatio(const Rgb& x, const Rgb& y);

}  // namespace artgen
