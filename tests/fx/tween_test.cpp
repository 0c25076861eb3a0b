// The game's own tween base: the one-frame lag, completion, loop and ping-pong turns and
// waits, reverse, reset and reactivation, real time.
#include "fx/tween.h"

#include <cmath>
#include <vector>

#include "fx/fx_fixture.h"

namespace {

using fx_test::FxTest;
using LoopType = Tween::LoopType;

// Records every value Apply is given, with the frame it came in.
struct Probe : Tween {
  struct Write {
    long long frame;
    float value;
  };
  std::vector<Write> writes;
  int completions = 0;
  Probe() {
    CompleteAction = [this] { ++completions; };
  }
  void Apply(float p) override { writes.push_back({eng::Time::frameCount(), p}); }
  float last() const { return writes.empty() ? NAN : writes.back().value; }
};

class TweenTest : public FxTest {
 protected:
  Probe* Make(LoopType loop = LoopType::None, float wait = 0.f, bool autoStart = true) {
    eng::Object* o = eng::Object::Create("t");
    auto* t = o->AddComponent<Probe>();
    t->loopType = loop;
    t->waitTime = wait;
    t->isAutoStart = autoStart;
    return t;
  }
  // Frames (1-based, from the first frame) in which the probe completed a run.
  static std::vector<long long> CompletionFrames(Probe* t, int frames) {
    std::vector<long long> out;
    for (int i = 0; i < frames; ++i) {
      const int before = t->completions;
      Frames(1);
      if (t->completions != before) out.push_back(eng::Time::frameCount());
    }
    return out;
  }
};

TEST_F(TweenTest, OneRunWritesTheLastFramesProgressThenCompletesOnce) {
  Probe* t = Make();
  Frames(1);
  ASSERT_EQ(t->writes.size(), 1u);
  EXPECT_EQ(t->writes[0].value, 0.f);  // the first frame writes 0
  Frames(1);
  EXPECT_NEAR(t->last(), 1.f / 60, 1e-5f);
  Frames(1);
  EXPECT_NEAR(t->last(), 2.f / 60, 1e-5f);
  Frames(70);
  EXPECT_EQ(t->completions, 1);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_FALSE(t->IsPlaying());
  // Completion writes the raw value, at or a hair past the end, and snaps to 1.
  EXPECT_GE(t->last(), 1.f - 1e-5f);
  EXPECT_EQ(t->Percentage(), 1.f);
  // Every write before it was below the end; the clock passed 1 in the frame before.
  for (size_t i = 0; i + 1 < t->writes.size(); ++i) EXPECT_LT(t->writes[i].value, 1.f);
  const size_t n = t->writes.size();
  EXPECT_TRUE(n == 61u || n == 62u) << n;
}

TEST_F(TweenTest, StartingACompleteOneShotRunsCompletionAgainAtOnce) {
  Probe* t = Make();
  Frames(70);
  ASSERT_EQ(t->completions, 1);
  const size_t before = t->writes.size();
  t->TweenStart();
  Frames(1);
  EXPECT_EQ(t->completions, 2);
  EXPECT_EQ(t->writes.size(), before + 1);
  EXPECT_EQ(t->last(), 1.f);
}

// Loop: jump to the start, hold for the wait, play again. Ping-pong: turn at once at the
// far end, wait at the start. The waits run on the game clock.
TEST_F(TweenTest, LoopAndPingpongTurnAndWaitWhereTheyShould) {
  struct Case {
    LoopType loop;
    long long firstGap, secondGap;  // frames between completions 1-2 and 2-3
  };
  // A run is 60 frames plus the completion frame; a wait of 0.5 s adds 30.
  for (const Case& c : {Case{LoopType::Loop, 91, 91}, Case{LoopType::Pingpong, 61, 91}}) {
    SCOPED_TRACE(static_cast<int>(c.loop));
    eng::World::Reset();
    eng::Tweens::Install();
    Probe* t = Make(c.loop, 0.5f);
    const auto done = CompletionFrames(t, 320);
    ASSERT_GE(done.size(), 3u);
    EXPECT_NEAR(static_cast<double>(done[1] - done[0]), static_cast<double>(c.firstGap), 1.0);
    EXPECT_NEAR(static_cast<double>(done[2] - done[1]), static_cast<double>(c.secondGap), 1.0);
    EXPECT_FALSE(t->IsComplete());
  }
}

TEST_F(TweenTest, PingpongPlaysBackFromTheEndAndLoopJumpsToTheStart) {
  Probe* pp = Make(LoopType::Pingpong, 0.5f);
  Probe* lp = Make(LoopType::Loop, 0.5f);
  const auto done = CompletionFrames(pp, 62);
  ASSERT_EQ(done.size(), 1u);
  // Loop wrote the end, then 0 in the same frame; ping-pong stays at the end.
  ASSERT_GE(lp->writes.size(), 2u);
  EXPECT_EQ(lp->writes.back().value, 0.f);
  EXPECT_GE(lp->writes[lp->writes.size() - 2].value, 1.f - 1e-5f);
  EXPECT_GE(pp->last(), 1.f - 1e-5f);
  // The next frame of the ping-pong writes the end once more, then counts down.
  Frames(1);
  EXPECT_EQ(pp->last(), 1.f);
  EXPECT_TRUE(pp->IsReversed());
  Frames(1);
  EXPECT_NEAR(pp->last(), 1.f - 1.f / 60, 1e-5f);
  // The loop holds at the start: no writes during its wait.
  const size_t held = lp->writes.size();
  Frames(25);
  EXPECT_EQ(lp->writes.size(), held);
  Frames(10);
  EXPECT_GT(lp->writes.size(), held);
  EXPECT_FALSE(lp->IsComplete());
  EXPECT_FALSE(pp->IsComplete());
}

TEST_F(TweenTest, APauseDuringTheWaitIsOverriddenByTheScheduledStart) {
  Probe* t = Make(LoopType::Loop, 0.5f);
  Frames(62);
  ASSERT_EQ(t->completions, 1);
  t->TweenPause();
  Frames(40);
  EXPECT_TRUE(t->IsPlaying());
}

TEST_F(TweenTest, ReverseWritesTheCurrentProgressThenCountsDownFromTheEnd) {
  Probe* t = Make();
  Frames(24);  // progress 24/60 = 0.4
  ASSERT_NEAR(t->Percentage(), 0.4f, 1e-4f);
  t->Reverse();
  EXPECT_NEAR(t->last(), 0.4f, 1e-4f);
  Frames(1);
  EXPECT_NEAR(t->last(), 0.4f, 1e-4f);  // the lagging write of the same progress
  Frames(1);
  EXPECT_NEAR(t->last(), 1.f - 1.f / 60, 1e-5f);
  Frames(65);
  EXPECT_EQ(t->completions, 1);
  EXPECT_EQ(t->Percentage(), 0.f);
  EXPECT_LE(t->last(), 1e-5f);
}

TEST_F(TweenTest, ResetAndReactivationRewindOnlyATweenThatHasRun) {
  Probe* idle = Make(LoopType::None, 0.f, /*autoStart=*/false);
  idle->TweenReset(false);  // never ran: nothing
  Frames(5);
  EXPECT_TRUE(idle->writes.empty());
  idle->TweenReset(true);  // forced: rewinds and plays
  EXPECT_EQ(idle->last(), 0.f);
  EXPECT_TRUE(idle->IsPlaying());

  for (bool autoReset : {true, false}) {
    SCOPED_TRACE(autoReset);
    Probe* t = Make();
    t->isAutoReset = autoReset;
    Frames(70);
    ASSERT_TRUE(t->IsComplete());
    t->object()->SetActive(false);
    t->object()->SetActive(true);
    EXPECT_EQ(t->IsComplete(), !autoReset);
    if (autoReset) {
      EXPECT_EQ(t->last(), 0.f);
      Frames(70);
      EXPECT_EQ(t->completions, 2);
    }
  }
}

TEST_F(TweenTest, RealTimeIgnoresTheTimeScaleAndIsNotSkippedWhenStartedLate) {
  Frames(600);  // ten seconds into the app
  Probe* real = Make();
  real->isRealTime = true;
  Probe* game = Make();
  eng::Time::SetTimeScale(0.f);
  Frames(2);
  EXPECT_NEAR(real->last(), 1.f / 60, 1e-5f);  // not jumped to the end
  Frames(65);
  EXPECT_EQ(real->completions, 1);
  EXPECT_EQ(game->completions, 0);
  EXPECT_EQ(game->last(), 0.f);
  eng::Time::SetTimeScale(1.f);
}

TEST_F(TweenTest, ATimeOfZeroIsReportedAndTheRunJumpsToItsEnd) {
  Probe* t = Make();
  t->time = 0.f;
  Frames(3);
  EXPECT_EQ(t->completions, 1);
  EXPECT_EQ(t->last(), 1.f);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
