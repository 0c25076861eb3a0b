// Keyframed curves: Hermite between keys, flat outside, steps, unsorted keys.
#include "engine/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::AnimationCurve;

// Evaluates curves at chosen times and compares them with values worked out by hand. The table
// covers the flat ends, an empty curve, keys out of order, a step and a NaN time. The second test
// scans a curve whose slopes carry it past its keys, then adds a key to it.
TEST(AnimationCurve, ValuesAtKnownTimes) {
  struct Case {
    const char* name;
    AnimationCurve curve;
    float t, want;
  };
  // Ease in-out at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  const Case cases[] = {
      {"empty", AnimationCurve(), 0.5f, 0.f},
      {"linear middle", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
      {"before the first key", AnimationCurve::Linear(0, 0, 2, 10), -1.f, 0.f},
      {"after the last key", AnimationCurve::Linear(0, 0, 2, 10), 5.f, 10.f},
      {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"keys given out of order", AnimationCurve({{1, 1, 1, 1}, {0, 0, 1, 1}}), 0.75f, 0.75f},
      {"an infinite slope holds", AnimationCurve({{0, 2, 0, INFINITY}, {1, 5, 0, 0}}), 0.9f, 2.f},
      {"not a number reads the start", AnimationCurve::Linear(0, 3, 1, 4), NAN, 3.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.want, 1e-5f) << c.name;
}

TEST(AnimationCurve, SteepSlopesOvershootBetweenKeys) {
  AnimationCurve c({{0, 0, 2, 2}, {1, 1, -2, -2}});  // arrives falling: passes 1 first
  float peak = 0;
  // The cubic here is -2t³ + t² + 2t, which gives 1.21875 at t = 0.75, so clamping to the key
  // values would fail.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, c.Evaluate(static_cast<float>(i) / 100));
  EXPECT_GT(peak, 1.f);
  c.AddKey({0.5f, 0.5f, 1, 1});
  EXPECT_EQ(c.length(), 3);
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
}

}  // namespace
