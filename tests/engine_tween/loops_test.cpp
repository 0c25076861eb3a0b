// Loop types at known times, endless loops and several loop ends in one frame.
#include <cmath>

#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::LoopType;
using eng::Tween;
namespace tw = eng::tw;

// Checks where a looping tween stands at chosen times and how often its loop and completion
// callbacks fire. Tests drive a local float through a getter and setter pair and step in large
// exact frames, mostly 0.25 s, so the expected values can be worked out by hand. Endless,
// zero-length and invalid loop counts are covered as well.
class Loops : public TweenTest {};

struct LoopCase {
  LoopType type;
  int loops;
  int quarters;  // time in 0.25 s frames
  float expected;
};

TEST_F(Loops, ValuesAtKnownTimes) {
  // 0 -> 10 over 1 s, linear.
  const LoopCase cases[] = {
      {LoopType::Restart, 3, 2, 5.f},       {LoopType::Restart, 3, 5, 2.5f},      {LoopType::Restart, 3, 11, 7.5f},
      {LoopType::Restart, 3, 12, 10.f},     {LoopType::Yoyo, 3, 2, 5.f},          {LoopType::Yoyo, 3, 5, 7.5f},
      {LoopType::Yoyo, 3, 9, 2.5f},         {LoopType::Yoyo, 3, 12, 10.f},        {LoopType::Yoyo, 2, 8, 0.f},
      {LoopType::Incremental, 3, 5, 12.5f}, {LoopType::Incremental, 3, 12, 30.f},
  };
  // Worked cases: Yoyo at 9 quarters is 2.25 s, 0.25 s into the third loop, which runs forward
  // again, so 2.5. Incremental at 5 quarters has one finished loop worth 10 plus 2.5, so 12.5.
  for (const LoopCase& c : cases) {
    // Cases such as 2 quarters of 3 loops leave their tween running, and its lambdas refer to a v
    // that dies with the iteration. It must be killed before the next Frames call.
    eng::Tweens::KillAll();
    float v = 0.f;
    tw::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Frames(c.quarters, 0.25);
    EXPECT_NEAR(v, c.expected, 1e-4f) << "type " << static_cast<int>(c.type) << " loops " << c.loops << " at "
                                      << c.quarters * 0.25 << " s";
  }
}

TEST_F(Loops, EaseAppliesWithinEachLoopAndYoyoComesBackAlongIt) {
  float v = 0.f;
  tw::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).SetLoops(2, LoopType::Yoyo);  // default ease
  Frames(1, 0.25);
  EXPECT_NEAR(v, eng::Eased(eng::kDefaultEase, 0.25f), 1e-5f);
  Frames(4, 0.25);  // 0.25 s into the backward loop
  // The way back retraces the same curve, so 0.25 s in reads the ease at 0.75. With OutQuad that
  // is 0.9375, where easing the return afresh would give 0.5625.
  EXPECT_NEAR(v, eng::Eased(eng::kDefaultEase, 0.75f), 1e-5f);
}

TEST_F(Loops, EndlessLoopsKeepGoingUntilKilled) {
  float v = 0.f;
  int steps = 0;
  bool completed = false;
  Tween t = tw::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 0.5f)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .OnStepComplete([&] { ++steps; })
                .OnComplete([&] { completed = true; });
  EXPECT_TRUE(std::isinf(t.Duration()));
  EXPECT_FLOAT_EQ(t.Duration(false), 0.5f);
  Frames(40, 0.25);  // 10 s
  EXPECT_TRUE(t.IsPlaying());
  // 10 s of 0.5 s loops is exactly 20 ends. The next loop is an odd one and runs forward, so 0.25
  // s later v is 5.
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(t.CompletedLoops(), 20);
  Frames(1, 0.25);
  EXPECT_NEAR(v, 5.f, 1e-4f);
  EXPECT_NEAR(t.Elapsed(false), 0.25f, 1e-5f);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
}

TEST_F(Loops, OneLargeStepEndsSeveralLoopsOnceEach) {
  float v = 0.f;
  int steps = 0, completes = 0;
  tw::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.1f)
      .SetLoops(5)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completes; });
  // 0.35 s passes the ends at 0.1, 0.2 and 0.3 s and stops inside the fourth loop. The next step
  // overshoots the remaining 0.15 s and must end only loops four and five.
  Frames(1, 0.35);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completes, 0);
  Frames(1, 1.0);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(v, 1.f);
}

TEST_F(Loops, BadLoopCountIsLoggedAndMeansOnce) {
  float v = 0.f;
  Tween t = tw::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).SetLoops(0);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FLOAT_EQ(t.Duration(), 1.f);
  // An endless loop of zero length would never end a frame: it plays once.
  Tween empty = tw::To([&] { return v; }, [&](float x) { v = x; }, 2.f, 0.f).SetLoops(-1);
  Frames(1);
  EXPECT_FALSE(empty.IsActive());
  // Both tweens write v in this frame. The value is 2 because the one made later writes last.
  EXPECT_EQ(v, 2.f);
}

}  // namespace
}  // namespace tween_test
