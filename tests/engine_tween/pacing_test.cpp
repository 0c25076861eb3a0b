// What a frame tells the window's loop: finite tweens and next-frame routines keep frames coming,
// delays and timed waits say when they end, endless loops and paused tweens ask for nothing.
#include "engine/pacing.h"

#include "engine/routine.h"
#include "tween_fixture.h"

namespace {

using eng::Pacing::Take;
using tween_test::TweenTest;

struct Host : eng::Component {};

eng::Routine WaitThenFrames(double seconds) {
  co_await eng::WaitSeconds(seconds);
  for (;;) co_await eng::NextFrame();
}

TEST_F(TweenTest, PacingFollowsTweens) {
  struct Case {
    const char* name;
    std::function<void(eng::Object*)> start;
    bool animating;
    double dueIn;  // < 0: none
  };
  const Case cases[] = {
      {"nothing", [](eng::Object*) {}, false, -1},
      {"a move under way", [](eng::Object* o) { eng::tw::MoveX(o, 10, 1.f); }, true, -1},
      {"a delay not yet over", [](eng::Object* o) { eng::tw::MoveX(o, 10, 1.f).SetDelay(2.f); }, false, 2.0 - 0.1},
      {"a delayed call", [](eng::Object*) { eng::tw::DelayedCall(0.5f, [] {}); }, false, 0.5 - 0.1},
      {"an endless pulse", [](eng::Object* o) { eng::tw::MoveX(o, 10, 1.f).SetLoops(-1, eng::LoopType::Yoyo); }, false, -1},
      {"a paused move", [](eng::Object* o) { eng::tw::MoveX(o, 10, 1.f).Pause(); }, false, -1},
  };
  for (const Case& c : cases) {
    SetUp();
    eng::Object* o = Make();
    c.start(o);
    Frames(6);  // 0.1 s
    const eng::Pacing::Report r = Take();
    EXPECT_EQ(r.animating, c.animating) << c.name;
    if (c.dueIn < 0)
      EXPECT_GT(r.dueIn, 1e9) << c.name;
    else
      EXPECT_NEAR(r.dueIn, c.dueIn, 1e-6) << c.name;
    TearDown();
  }
}

TEST_F(TweenTest, PacingCountsATweenBegunLateInTheFrameAndForgetsItOnceOver) {
  eng::Object* o = Make();
  auto* hook = o->AddComponent<tween_test::Hook>();
  hook->lateUpdate = [o, hook] {  // after the tween step: it joins the next frame's
    eng::tw::MoveX(o, 10, 0.2f);
    hook->lateUpdate = nullptr;
  };
  Frames(1);
  EXPECT_TRUE(Take().animating);
  Frames(20);
  EXPECT_FALSE(Take().animating);
}

TEST_F(TweenTest, PacingFollowsRoutines) {
  auto* host = Make("host")->AddComponent<Host>();
  host->StartRoutine(WaitThenFrames(1.0));
  Frames(30);  // 0.5 s
  eng::Pacing::Report r = Take();
  EXPECT_FALSE(r.animating);
  EXPECT_NEAR(r.dueIn, 0.5, 1e-6);
  Frames(31);
  EXPECT_TRUE(Take().animating);
}

TEST_F(TweenTest, PacingReportsAreTakenOnce) {
  eng::Pacing::Animating();
  eng::Pacing::DueIn(3);
  eng::Pacing::DueIn(-1);  // already due: now
  const eng::Pacing::Report r = Take();
  EXPECT_TRUE(r.animating);
  EXPECT_EQ(r.dueIn, 0);
  EXPECT_FALSE(Take().animating);
}

}  // namespace
