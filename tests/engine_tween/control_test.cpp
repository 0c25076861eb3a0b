// Kill (with and without completion), kill by target or id, pause, restart, complete, goto.
#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::Tween;
using eng::Tweens;
namespace tw = eng::tw;

// Drives tweens by handle, target and id, and checks both the position and the order of the logged
// callbacks. Most tests use Move, a linear tween to 60 over one second, and Frames steps time by
// 1/60 s, so X equals the number of frames run: 15 frames give 15. Its two notes show whether a
// tween completed before it was killed or was just stopped.
class Control : public TweenTest {
 protected:
  Tween Move(eng::Object* o, float end = 60.f, float duration = 1.f) {
    return tw::MoveLocalX(o, end, duration)
        .SetEase(Ease::Linear)
        .OnComplete(Note(o->name() + " complete"))
        .OnKill(Note(o->name() + " kill"));
  }
};

TEST_F(Control, KillWithAndWithoutCompletion) {
  struct Case {
    bool complete;
    float x;
    std::vector<std::string> log;
  };
  const Case cases[] = {{false, 15.f, {"obj kill"}}, {true, 60.f, {"obj complete", "obj kill"}}};
  for (const Case& c : cases) {
    // The fixture's log is shared by both cases, so it is emptied before each.
    log.clear();
    eng::Object* o = Make();
    Tween t = Move(o);
    Frames(15);
    t.Kill(c.complete);
    EXPECT_NEAR(X(o), c.x, 1e-3f);
    EXPECT_EQ(log, c.log);
    EXPECT_FALSE(t.IsActive());
    // A dead handle is harmless.
    t.Kill(true);
    t.Restart();
    t.Goto(0.f, true);
    t.OnComplete(Note("late"));
    Frames(30);
    EXPECT_NEAR(X(o), c.x, 1e-3f);
    EXPECT_EQ(log, c.log);
    eng::DestroyImmediate(o);
  }
}

TEST_F(Control, KillByTargetTouchesOnlyThatTarget) {
  eng::Object* a = Make("a");
  eng::Object* b = Make("b");
  auto* hook = b->AddComponent<Hook>();
  float v = 0;
  Move(a);
  Move(a, 0.f).SetDelay(2.f);
  Move(b);
  // Its target is the hook, a component on b, and not b itself. Killing by one must leave the
  // other's tween running.
  tw::To(
      hook, [&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
  Frames(30);
  EXPECT_EQ(Tweens::Kill(a, true), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a complete", "a kill", "a complete", "a kill"}));
  EXPECT_EQ(X(a), 0.f);  // the delayed one started and completed last
  EXPECT_TRUE(Tweens::IsTweening(b));
  // No completion is asked for, so v and b stay where frame 30 left them. OutQuad at half time is
  // 1 - 0.5² = 0.75.
  EXPECT_EQ(Tweens::Kill(hook->ref()), 1);
  EXPECT_EQ(Tweens::Kill(b->ref()), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_NEAR(X(b), 30.f, 1e-3f);
  EXPECT_NEAR(v, 0.75f, 1e-4f);  // default ease: OutQuad(0.5)
}

TEST_F(Control, KillByIdAndKillAll) {
  eng::Object* o = Make();
  Move(o).SetId(7);
  Move(o).SetId(7).SetDelay(5.f);
  Move(o).SetId(8);
  bool called = false;
  tw::DelayedCall(0.5f, [&] { called = true; });
  EXPECT_EQ(Tweens::KillById(7), 2);
  // The third move and the delayed call are left: a delayed call counts as an active tween.
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  EXPECT_EQ(Tweens::KillAll(), 2);
  Frames(60);
  EXPECT_FALSE(called);
  EXPECT_EQ(X(o), 0.f);
}

TEST_F(Control, PausePlayRestartCompleteGoto) {
  eng::Object* o = Make();
  // Without SetAutoKill(false) the tween would die on Complete, and the Restart calls below would
  // do nothing.
  Tween t = Move(o).SetAutoKill(false).SetDelay(0.5f);
  // 45 frames are 0.75 s. The delay takes 0.5 s, which leaves 0.25 s of movement, so X is 15.
  Frames(45);
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Frames(30);
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
  t.Play();
  Frames(15);
  EXPECT_NEAR(X(o), 30.f, 1e-3f);
  // The time doesn't include the delay: 0.75 s is three quarters of the move, so X is 45.
  t.Goto(0.75f);  // pauses there
  EXPECT_NEAR(X(o), 45.f, 1e-3f);
  EXPECT_NEAR(t.Elapsed(), 0.75f, 1e-5f);
  Frames(10);
  EXPECT_NEAR(X(o), 45.f, 1e-3f);
  t.Goto(0.25f, true);  // backwards, and playing
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
  t.Complete();
  EXPECT_EQ(X(o), 60.f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive());  // no auto-kill
  EXPECT_EQ(log, (std::vector<std::string>{"obj complete"}));
  t.Restart();  // the delay again, from the start value
  EXPECT_EQ(X(o), 0.f);
  Frames(45);
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
  // false skips the delay, so 15 frames are enough to reach 15. With the delay X would still be 0.
  t.Restart(false);
  Frames(15);
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
  t.Kill();
  EXPECT_EQ(log, (std::vector<std::string>{"obj complete", "obj kill"}));
}

TEST_F(Control, CompletingAnEndlessTweenFinishesItsCurrentLoop) {
  eng::Object* o = Make();
  Tween t = Move(o).SetLoops(-1, eng::LoopType::Incremental);
  // 1.5 loops. Incremental starts the second loop at 60, so finishing it ends at 120.
  Frames(90);
  t.Complete();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(X(o), 120.f);
  EXPECT_EQ(log, (std::vector<std::string>{"obj complete", "obj kill"}));
}

TEST_F(Control, CallbacksMayKillOrRestartTheirOwnTween) {
  eng::Object* a = Make("a");
  eng::Object* b = Make("b");
  // Declared before it is assigned because the callback captures the handle by reference and uses
  // it later.
  Tween ta;
  ta = Move(a).OnUpdate([&] {
    // Frame 30 puts X at about 30. The threshold sits half a frame lower, so rounding can't delay
    // the kill to frame 31.
    if (X(a) >= 29.5f) ta.Kill();
  });
  int restarts = 0;
  Tween tb;
  tb = tw::MoveLocalX(b, 60.f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    // Two restarts give three runs of 30 frames, which fit in the 120 below. The third completion
    // doesn't restart, so the tween is then killed as usual.
    if (++restarts < 3) tb.Restart();
  });
  Frames(120);
  EXPECT_NEAR(X(a), 30.f, 1e-3f);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_EQ(restarts, 3);
  EXPECT_EQ(X(b), 60.f);
  EXPECT_FALSE(tb.IsActive());
  EXPECT_EQ(log, (std::vector<std::string>{"a kill"}));
}

TEST_F(Control, KillAllFromInsideACallbackIsSafe) {
  eng::Object* o = Make();
  int updates = 0;
  for (int i = 0; i < 5; ++i)
    tw::MoveLocalX(o, 10.f, 1.f).OnUpdate([&] {
      ++updates;
      Tweens::KillAll(true);
    });
  Frames(3);
  // The first update ends all five tweens, its own included, so none of the other callbacks may
  // run, even while being completed.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(X(o), 10.f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace tween_test
