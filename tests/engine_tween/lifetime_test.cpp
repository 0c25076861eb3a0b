// Tweens die silently with their targets, and go with World and tween resets.
#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::Tween;
using eng::Tweens;
namespace tw = eng::tw;

// Checks how tweens end when the thing they drive goes away: a destroyed object or component, a
// target lost inside a sequence, a world reset or a reset of the tween system. Tests start tweens,
// step the world with Frames, then read handles, the active count and the shared log. Note writes
// callbacks into that log, so an empty log proves that no completion or kill callback ran.
class Lifetime : public TweenTest {};

class Tinted : public eng::Component {
 public:
  eng::Color color = eng::Color::White();
};

TEST_F(Lifetime, DestroyedObjectTakesItsTweensSilently) {
  eng::Object* o = Make();
  Tween move = tw::MoveLocalX(o, 60.f, 1.f).OnComplete(Note("complete")).OnKill(Note("kill"));
  Tween punch = tw::PunchScale(o, 0.5f, 1.f);
  Frames(10);
  eng::Destroy(o);
  EXPECT_TRUE(move.IsActive());  // deferred: the object lives to the end of the frame
  Frames(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(punch.IsActive());
  // Both calls go through a handle whose tween is already gone, and the empty log below shows that
  // even they run no callback.
  move.Complete();
  move.Kill(true);
  Frames(60);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Lifetime, TargetDestroyedByAnEarlierTweenInTheSameStepIsNeverTouched) {
  eng::Object* victim = Make("victim");
  eng::Object* other = Make("other");
  // Made before the victim's tween, so it runs first within a step. It fires on frame 6 (6/60 =
  // 0.1 s), which leaves the update callback with frames 1 to 5.
  tw::DelayedCall(0.1f, [&] { eng::DestroyImmediate(victim); });
  Tween t = tw::MoveLocal(victim, glm::vec3(5.f), 1.f).OnUpdate(Note("update"));
  // A bystander later in the same step: it must still reach its end after 12 frames (0.2 s),
  // although the tween before it lost its target.
  tw::MoveLocalX(other, 6.f, 0.2f);
  Frames(6);
  const size_t updates = log.size();
  EXPECT_EQ(updates, 5u);  // the frame it died in never reached it
  Frames(6);
  EXPECT_EQ(log.size(), updates);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(X(other), 6.f);
}

TEST_F(Lifetime, ComponentTargetEndsTheTweenWhenTheComponentGoes) {
  eng::Object* o = Make();
  auto* tint = o->AddComponent<Tinted>();
  int sets = 0;
  // The lambdas hold a raw pointer to the component, so a setter call after its destruction would
  // write to a dead object. Counting the calls in sets shows that none follows.
  Tween fade = tw::Fade(
      tint, [tint] { return tint->color; },
      [tint, &sets](eng::Color c) {
        tint->color = c;
        ++sets;
      },
      0.f, 1.f);
  Frames(30);
  EXPECT_NEAR(tint->color.a, 0.25f, 1e-4f);  // OutQuad(0.5) of the way from 1 to 0
  EXPECT_EQ(tint->color.r, 1.f);
  const int before = sets;
  eng::DestroyImmediate(o);
  EXPECT_FALSE(fade.IsActive());
  Frames(10);
  EXPECT_EQ(sets, before);
}

TEST_F(Lifetime, ADeadTargetInsideASequenceKillsTheWholeSequence) {
  eng::Object* a = Make("a");
  eng::Object* b = Make("b");
  eng::Sequence s = tw::NewSequence()
                        .Append(tw::MoveLocalX(a, 1.f, 0.5f))
                        .AppendCallback(Note("between"))
                        .Append(tw::MoveLocalX(b, 1.f, 0.5f))
                        .AppendCallback(Note("end"))
                        .OnKill(Note("kill"));
  Frames(10);
  eng::DestroyImmediate(b);  // not yet reached, but the sequence can no longer finish
  Frames(60);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(log.empty());
  EXPECT_LT(X(a), 1.f);
}

TEST_F(Lifetime, SequenceTargetGoesWithItsObject) {
  eng::Object* o = Make();
  // No child tween refers to o, so SetTarget is the only link. The object goes at 0.1 s, before
  // the callback due at 0.2 s.
  tw::NewSequence().AppendInterval(0.2f).AppendCallback(Note("fired")).SetTarget(o);
  tw::DelayedCall(0.1f, [o] { eng::Destroy(o); });
  Frames(30);
  EXPECT_TRUE(log.empty());
}

TEST_F(Lifetime, WorldResetDropsTweensAndTheNextTweenInstallsItself) {
  eng::Object* o = Make();
  tw::MoveLocalX(o, 1.f, 1.f).OnKill(Note("kill"));
  tw::DelayedCall(0.1f, Note("called"));
  eng::World::Reset();  // no Install afterwards
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  float v = 0.f;
  tw::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f);
  Frames(30);
  EXPECT_EQ(v, 1.f);
  EXPECT_TRUE(log.empty());
}

TEST_F(Lifetime, TweensResetAndInstallClearEverything) {
  eng::Object* o = Make();
  tw::MoveLocalX(o, 1.f, 1.f);
  tw::NewSequence().Append(tw::MoveLocalY(o, 1.f, 1.f)).AppendCallback(Note("called"));
  Frames(1);
  Tweens::Reset();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Made after Reset, so that Install has a live tween of its own to clear.
  tw::MoveLocalX(o, 1.f, 1.f);
  Tweens::Install();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  const float x = X(o);
  Frames(60);
  EXPECT_EQ(X(o), x);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace tween_test
