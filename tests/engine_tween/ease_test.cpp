// Ease curves at known points, their pinned ends and the default ease.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace {

using eng::Ease;
using eng::Eased;

// Compares Eased with known values and checks rules that hold across many eases: exact ends,
// clamped input and, for a chosen list, no backward steps. Point is one row of the table, and
// EaseName labels the failures.
struct Point {
  Ease ease;
  float t;
  float expected;
};

TEST(Ease, KnownPoints) {
  // InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. The In form mirrors the Out form, so InBounce at
  // 0.5 is 1 - 0.765625 = 0.234375.
  const Point points[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 0.5f, 1.f - std::cos(0.785398f)},
      {Ease::OutSine, 0.5f, std::sin(0.785398f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const Point& p : points)
    EXPECT_NEAR(Eased(p.ease, p.t), p.expected, 1e-5f) << eng::EaseName(p.ease) << " at " << p.t;
}

TEST(Ease, EveryEaseMapsZeroToZeroAndOneToOneExactly) {
  // Casting the index relies on the enum running from 0 to kEaseCount - 1 without gaps.
  for (int i = 0; i < eng::kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    // Compared exactly, because some formulas miss their ends: 2^(10(t - 1)), which gives InExpo's
    // 0.03125 at 0.5, is about 0.001 at 0.
    EXPECT_EQ(Eased(e, 0.f), 0.f) << eng::EaseName(e);
    EXPECT_EQ(Eased(e, 1.f), 1.f) << eng::EaseName(e);
    // Outside [0, 1] the input is clamped.
    EXPECT_EQ(Eased(e, -2.f), 0.f) << eng::EaseName(e);
    EXPECT_EQ(Eased(e, 3.f), 1.f) << eng::EaseName(e);
    // NaN fails every ordered comparison, so a plain range check could let it through. It has to
    // read as the start.
    EXPECT_EQ(Eased(e, NAN), 0.f) << eng::EaseName(e);
    EXPECT_NE(eng::EaseName(e), "?");
  }
}

TEST(Ease, BackAndElasticLeaveTheUnitRange) {
  EXPECT_GT(Eased(Ease::OutBack, 0.6f), 1.05f);
  EXPECT_LT(Eased(Ease::InBack, 0.2f), 0.f);
  // A larger overshoot goes further.
  EXPECT_GT(Eased(Ease::OutBack, 0.6f, 3.f), Eased(Ease::OutBack, 0.6f));
  EXPECT_GT(Eased(Ease::OutElastic, 0.1f), 1.f);
  EXPECT_LT(Eased(Ease::InElastic, 0.9f), 0.f);
}

TEST(Ease, MonotoneEasesNeverStepBack) {
  // Back, Elastic and Bounce are left out because their curves turn back on the way.
  const Ease monotone[] = {Ease::Linear,    Ease::InSine,     Ease::OutSine,   Ease::InOutSine,
                           Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
                           Ease::OutCubic,  Ease::InOutCubic, Ease::InExpo,    Ease::OutExpo,
                           Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,   Ease::InOutCirc};
  for (Ease e : monotone) {
    float prev = 0.f;
    for (int i = 1; i <= 200; ++i) {
      const float v = Eased(e, i / 200.f);
      // The small slack allows for float rounding between neighbouring samples.
      EXPECT_GE(v, prev - 1e-6f) << eng::EaseName(e) << " at " << i / 200.f;
      prev = v;
    }
  }
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(eng::kDefaultEase, Ease::OutQuad); }

}  // namespace
