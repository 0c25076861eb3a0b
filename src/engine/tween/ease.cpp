// Easing curves (the usual closed forms), with the ends pinned to exactly 0 and 1.
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas with the same steepness that meet at 1. The first reaches n / d^2 = 1 at t = 1 /
// d; each later one is shifted to its lowest point, so the second dips to 0.75 at t = 1.5 / d and
// is back at 1 by 2 / d.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Expects t strictly between 0 and 1, which Eased ensures before calling. Only the Back cases read
// s.
float Curve(Ease ease, float t, float s) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.f) / 2.f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
      // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875. The
      // other InOut power curves are built the same way.
      return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1.f - std::pow(1.f - t, 4.f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1.f - std::pow(1.f - t, 5.f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 5.f) / 2.f;
    case Ease::InExpo:
      // At t = 0 this would give 2^-10, about 0.001, not 0.
      return std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo:
      return 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
    case Ease::InCirc:
      return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                      : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
    case Ease::InBack:
      // Negative while t < s / (s + 1), which is up to about 0.63 for the default overshoot.
      return (s + 1.f) * t * t * t - s * t * t;
    case Ease::OutBack: {
      // u runs from -1 to 0, which mirrors InBack: the curve passes above 1 and settles back.
      float u = t - 1.f;
      return 1.f + (s + 1.f) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      float c = s * 1.525f;
      // Both branches give 0.5 at the middle for whatever c is, so changing the overshoot cannot
      // open a gap there.
      return t < 0.5f ? (4.f * t * t * ((c + 1.f) * 2.f * t - c)) / 2.f
                      : (std::pow(2.f * t - 2.f, 2.f) * ((c + 1.f) * (t * 2.f - 2.f) + c) + 2.f) / 2.f;
    }
    case Ease::InElastic: {
      constexpr float c = 2.f * kPi / 3.f;
      // A sine with a period of 0.3 in t under a growing power of two. At t = 1 the sine is -1, so
      // the leading minus brings the end to 1.
      return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * c);
    }
    case Ease::OutElastic: {
      constexpr float c = 2.f * kPi / 3.f;
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c) + 1.f;
    }
    case Ease::InOutElastic: {
      constexpr float c = 2.f * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c)) / 2.f
                      : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c)) / 2.f + 1.f;
    }
    case Ease::InBounce:
      // OutBounce with both time and value reversed; InOutBounce squeezes this form into its first
      // half and the plain one into its second.
      return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
  }
  // Reached only by an ease value outside the enum, which then acts as Linear.
  return t;
}

}  // namespace

// The negated test also sends a NaN t to 0, since it compares false with everything.
float Eased(Ease ease, float t, float overshoot) {
  // Pinned ends: the closed forms of Expo, Elastic and Back miss 0/1 by a hair.
  if (!(t > 0.f)) return 0.f;
  if (t >= 1.f) return 1.f;
  return Curve(ease, t, overshoot);
}

std::string_view EaseName(Ease ease) {
  // Indexed by the enum value, so the order must match Ease exactly. kEaseCount comes from
  // InOutBounce, so an ease added after that one would not be counted.
  static constexpr std::string_view kNames[kEaseCount] = {
      "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
      "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
      "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
      "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("?");
}

}  // namespace eng
