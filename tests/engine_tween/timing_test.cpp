// When tweens first advance, delays, scaled versus real time, delayed calls, bad durations.
#include <utility>

#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::Time;
using eng::Tween;
namespace tw = eng::tw;

class Timing : public TweenTest {};

TEST_F(Timing, TweenCreatedBetweenFramesGetsTheWholeNextDelta) {
  eng::Object* o = Make();
  tw::MoveLocalX(o, 60.f, 1.f).SetEase(Ease::Linear);
  EXPECT_EQ(X(o), 0.f);  // nothing moves until a tween step runs
  Frames(1);
  EXPECT_NEAR(X(o), 1.f, 1e-4f);
  Frames(14);
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
}

TEST_F(Timing, CreatedInUpdateAdvancesThatFrameButFromATweenCallbackWaitsAFrame) {
  eng::Object* a = Make("a");
  eng::Object* b = Make("b");
  auto* hook = a->AddComponent<Hook>();
  bool done = false;
  hook->update = [&] {
    if (std::exchange(done, true)) return;
    // Created in step 3 (Update): the same frame's tween step already moves it.
    tw::MoveLocalX(a, 60.f, 1.f).SetEase(Ease::Linear).OnStart([&] {
      // Created inside the tween step: first moves next frame.
      tw::MoveLocalX(b, 60.f, 1.f).SetEase(Ease::Linear);
    });
  };
  Frames(1);
  EXPECT_NEAR(X(a), 1.f, 1e-4f);
  EXPECT_EQ(X(b), 0.f);
  Frames(1);
  EXPECT_NEAR(X(a), 2.f, 1e-4f);
  EXPECT_NEAR(X(b), 1.f, 1e-4f);
}

TEST_F(Timing, CreatedInLateUpdateStartsNextFrame) {
  eng::Object* o = Make();
  auto* hook = o->AddComponent<Hook>();
  bool done = false;
  hook->lateUpdate = [&] {
    if (std::exchange(done, true)) return;
    tw::MoveLocalX(o, 60.f, 1.f).SetEase(Ease::Linear);
  };
  Frames(1);
  EXPECT_EQ(X(o), 0.f);
  Frames(1);
  EXPECT_NEAR(X(o), 1.f, 1e-4f);
}

TEST_F(Timing, EffectAtAQuarterSecondFiresOnFrameFifteen) {
  int firedAt = -1, frame = 0;
  tw::DelayedCall(0.25f, [&] { firedAt = frame; });
  for (frame = 1; frame <= 30; ++frame) Frames(1);
  EXPECT_EQ(firedAt, 15);
}

TEST_F(Timing, DelayHoldsTheStartValueAndIsCountedOnce) {
  eng::Object* o = Make();
  int starts = 0;
  Tween t = tw::MoveLocalX(o, 30.f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).SetLoops(2).OnStart([&] { ++starts; });
  Frames(14);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(X(o), 0.f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.f);
  Frames(1);  // t = 0.25: the delay is over
  EXPECT_EQ(starts, 1);
  Frames(15);  // 0.25 s into the first loop
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
  EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-5f);
  Frames(30);  // 0.25 s into the second loop: no second delay
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
  EXPECT_EQ(t.CompletedLoops(), 1);
  Frames(15);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(X(o), 30.f);
  EXPECT_EQ(starts, 1);
}

TEST_F(Timing, ZeroTimeScaleFreezesScaledTweensButNotRealTimeOnes) {
  eng::Object* scaled = Make("scaled");
  eng::Object* real = Make("real");
  tw::MoveLocalX(scaled, 60.f, 1.f).SetEase(Ease::Linear);
  tw::MoveLocalX(real, 60.f, 1.f).SetEase(Ease::Linear).SetUpdate(true);
  bool scaledCall = false, realCall = false;
  tw::DelayedCall(0.2f, [&] { scaledCall = true; });
  tw::DelayedCall(0.2f, [&] { realCall = true; }).SetUpdate(true);
  Frames(6);
  Time::SetTimeScale(0.f);
  Frames(30);
  EXPECT_NEAR(X(scaled), 6.f, 1e-3f);
  EXPECT_NEAR(X(real), 36.f, 1e-3f);
  EXPECT_FALSE(scaledCall);
  EXPECT_TRUE(realCall);
  Time::SetTimeScale(2.f);
  Frames(6);  // 0.2 s of game time
  EXPECT_NEAR(X(scaled), 18.f, 1e-3f);
  EXPECT_TRUE(scaledCall);
}

TEST_F(Timing, BadDurationsAreLoggedAndTreatedAsZero) {
  eng::Object* o = Make();
  Tween t = tw::MoveLocalX(o, 5.f, -1.f);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(t.Duration(), 0.f);
  tw::NewSequence().AppendInterval(NAN).SetDelay(-3.f);
  EXPECT_EQ(errors.size(), 3u);
  Frames(1);
  EXPECT_EQ(X(o), 5.f);  // zero duration: jumps to the end on its first step
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Timing, NullObjectGivesADeadHandle) {
  Tween t = tw::MoveLocal(nullptr, glm::vec3(1.f), 1.f).SetEase(Ease::InQuad).OnComplete([] {});
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(errors.size(), 1u);
  t.Kill(true);
  t.Goto(0.5f);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace tween_test
