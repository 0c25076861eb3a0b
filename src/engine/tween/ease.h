// Easing curves by their usual names, and the library's default ease.
#pragma once

#include <string_view>

namespace eng {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Every tween that is not given an ease uses OutQuad. Game code relies on this.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the Back eases overshoot.
inline constexpr float kBackOvershoot = 1.70158f;

// The eased value of t in [0, 1] (t is clamped). Every ease maps 0 to exactly 0
// and 1 to exactly 1; Back and Elastic leave [0, 1] in between.
float Eased(Ease ease, float t, float overshoot = kBackOvershoot);
std::string_view EaseName(Ease ease);
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

}  // namespace eng
