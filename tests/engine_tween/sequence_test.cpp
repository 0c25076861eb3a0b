// Sequences: placement, callback order, loops, nesting and building errors.
#include "tween_fixture.h"

#include <stdexcept>

namespace tween_test {
namespace {

using eng::Ease;
using eng::LoopType;
using eng::Sequence;
using eng::Tween;
namespace tw = eng::tw;

using Log = std::vector<std::string>;

// The four floats are the targets most tests here animate. Lin captures them by reference, so they
// sit in the fixture, where they outlive the test body that builds the tweens.
class Sequences : public TweenTest {
 protected:
  float a = 0, b = 0, c = 0, d = 0;
  Tween Lin(float& v, float end, float duration) {
    return tw::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
  }
  // Runs until `seconds` have passed in steps of `dt` (the last one may be short).
  static void Run(double seconds, double dt) {
    // The 1e-9 slack keeps rounding in the summed dt from adding a tiny extra step. Run(1.5, 0.3)
    // takes five steps, while Run(1.5, 5.0) takes one step cut down to 1.5 s.
    for (double t = 0; t < seconds - 1e-9; t += dt) Frames(1, std::min(dt, seconds - t));
  }
};

TEST_F(Sequences, EverythingFiresInTimeOrderWhateverTheFrameSize) {
  // Times behind this order: a runs 0 to 0.5 with b joined at 0 to 0.25, d sits at 0.1 to 0.2, the
  // interval ends at 0.75 and c runs from there to 1.0. Sorted by end time that gives d 0.2, b
  // 0.25, a 0.5, the inserted callback 0.6, then 0.75 and 1.0.
  const Log expected = {"start",  "a start",        "d done", "b done",  "a done",
                        "at 0.6", "after interval", "c done", "seq done"};
  for (double dt : {kFrame, 0.05, 0.3, 5.0}) {
    log.clear();
    // Lin reads its start through the getter, so values left at their ends by the previous pass
    // would make the end checks below pass without any movement.
    a = b = c = d = 0;
    Sequence s = tw::NewSequence()
                     .AppendCallback(Note("start"))
                     .Append(Lin(a, 1.f, 0.5f).OnStart(Note("a start")).OnComplete(Note("a done")))
                     .Join(Lin(b, 2.f, 0.25f).OnComplete(Note("b done")))
                     .AppendInterval(0.25f)
                     .AppendCallback(Note("after interval"))
                     .Append(Lin(c, 3.f, 0.25f).OnComplete(Note("c done")))
                     .InsertCallback(0.6f, Note("at 0.6"))
                     .Insert(0.1f, Lin(d, 4.f, 0.1f).OnComplete(Note("d done")))
                     .OnComplete(Note("seq done"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
    Run(1.5, dt);
    EXPECT_EQ(log, expected) << "dt " << dt;
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 2.f);
    EXPECT_EQ(c, 3.f);
    EXPECT_EQ(d, 4.f);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(Sequences, ChildrenPlayAtTheirPlaceAndPickUpWhereTheLastOneLeft) {
  eng::Object* o = Make();
  // Both prepended intervals push the moves back, so one loop is 0.5 s of waiting, a move from 0.5
  // to 1.0 and a move from 1.0 to 1.5.
  tw::NewSequence()
      .PrependInterval(0.25f)
      .Append(tw::MoveLocalX(o, 10.f, 0.5f).SetEase(Ease::Linear))
      .Append(tw::MoveLocalX(o, 20.f, 0.5f).SetEase(Ease::Linear))
      .PrependInterval(0.25f)
      .SetLoops(2);
  Frames(29);  // still in the two intervals
  EXPECT_EQ(X(o), 0.f);
  Frames(1);
  Frames(15);
  EXPECT_NEAR(X(o), 5.f, 1e-3f);
  Frames(30);  // 1.25 s: the second move starts from where the first ended
  EXPECT_NEAR(X(o), 15.f, 1e-3f);
  Frames(18);  // 1.55 s: the second loop is back at the start, waiting out the intervals
  EXPECT_NEAR(X(o), 0.f, 1e-3f);
  // Frame 135 is 2.25 s, or 0.75 s into the second loop: halfway through the first move, which
  // again runs from 0 to 10 and not from the 20 reached earlier.
  Frames(42);
  EXPECT_NEAR(X(o), 5.f, 1e-3f);
}

TEST_F(Sequences, CallbacksFireOncePerLoopInOrderEvenInOneHugeStep) {
  struct Case {
    LoopType type;
    Log expected;
  };
  const Case cases[] = {
      {LoopType::Restart, {"a", "b", "end", "a", "b", "end", "a", "b", "end"}},
      // Backward loops pass the callbacks in reverse.
      {LoopType::Yoyo, {"a", "b", "end", "end", "b", "a", "a", "b", "end"}},
  };
  for (const Case& k : cases) {
    for (double dt : {kFrame, 10.0}) {
      log.clear();
      int steps = 0;
      // "b" is inserted before "a" on purpose, since the order must come from the times 0.3 and
      // 0.1. Three loops of 0.5 s end at 1.5 s, inside the 2 s run, so the callback holding steps
      // by reference is done before steps goes out of scope.
      tw::NewSequence()
          .AppendInterval(0.5f)
          .InsertCallback(0.3f, Note("b"))
          .InsertCallback(0.1f, Note("a"))
          .AppendCallback(Note("end"))
          .SetLoops(3, k.type)
          .OnStepComplete([&] { ++steps; });
      Run(2.0, dt);
      EXPECT_EQ(log, k.expected) << "type " << static_cast<int>(k.type) << " dt " << dt;
      EXPECT_EQ(steps, 3);
    }
  }
}

TEST_F(Sequences, YoyoPlaysChildrenBackwards) {
  tw::NewSequence().Append(Lin(a, 10.f, 1.f)).SetLoops(2, LoopType::Yoyo);
  Frames(1, 0.5);
  EXPECT_NEAR(a, 5.f, 1e-4f);
  // 1.25 s in total is 0.25 s into the backward loop, so a has dropped from 10 to 7.5. The next
  // step passes the 2 s end and leaves a at its start value.
  Frames(1, 0.75);
  EXPECT_NEAR(a, 7.5f, 1e-4f);
  Frames(1, 1.0);
  EXPECT_EQ(a, 0.f);
}

TEST_F(Sequences, NestedSequencesKeepTimeOrderAcrossSiblings) {
  auto nested = [&](const char* name, float at) {
    return tw::NewSequence().AppendInterval(0.5f).InsertCallback(at, Note(name));
  };
  Sequence inner =
      tw::NewSequence().AppendCallback(Note("inner 0")).AppendInterval(0.2f).AppendCallback(Note("inner 0.2"));
  // The late sibling goes in before the early one, so playing each child to its end in turn would
  // give the wrong order; their callbacks have to be merged by time. "outer end" is appended after
  // the whole 0.5 s, not after inner at 0.2, or it would come before the siblings at 0.3 and 0.35.
  tw::NewSequence()
      .AppendCallback(Note("outer 0"))
      .Append(inner)
      .InsertCallback(0.1f, Note("outer 0.1"))
      .Insert(0.f, nested("late sibling", 0.35f))
      .Insert(0.f, nested("early sibling", 0.3f))
      .AppendCallback(Note("outer end"))
      .SetLoops(2);
  Frames(1, 5.0);
  const Log once = {"outer 0", "inner 0", "outer 0.1", "inner 0.2", "early sibling", "late sibling", "outer end"};
  Log twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(log, twice);
}

TEST_F(Sequences, GotoAndRestartReplayCallbacksFromTheNewPlace) {
  // Without SetAutoKill(false) the handle would not survive completion, and the later Goto and
  // Restart need it.
  Sequence s = tw::NewSequence()
                   .AppendCallback(Note("0"))
                   .Append(Lin(a, 10.f, 0.4f))
                   .InsertCallback(0.2f, Note("0.2"))
                   .AppendCallback(Note("0.4"))
                   .SetAutoKill(false);
  s.Goto(0.3f, true);  // jumps skip callbacks
  EXPECT_TRUE(log.empty());
  // The tween lasts 0.4 s, so 0.3 s gives 10 * 0.3 / 0.4 = 7.5. The next 0.2 s step overshoots the
  // end, and only the callback at 0.4 is still ahead.
  EXPECT_NEAR(a, 7.5f, 1e-4f);
  Frames(1, 0.2);
  EXPECT_EQ(log, (Log{"0.4"}));
  EXPECT_TRUE(s.IsComplete());
  s.Goto(0.1f, true);  // backwards: the tween is put back, later callbacks fire again
  EXPECT_NEAR(a, 2.5f, 1e-4f);
  // From 0.1 this step passes 0.2 and 0.4 but not 0, so "0" stays silent until Restart goes back
  // to the very beginning.
  Frames(1, 0.5);
  EXPECT_EQ(log, (Log{"0.4", "0.2", "0.4"}));
  s.Restart();
  EXPECT_EQ(a, 0.f);
  Frames(1, 0.5);
  EXPECT_EQ(log, (Log{"0.4", "0.2", "0.4", "0", "0.2", "0.4"}));
  EXPECT_EQ(a, 10.f);
}

TEST_F(Sequences, CallbackKillingItsOwnSequenceStopsIt) {
  // Declared before it is assigned because the killing callback captures s by reference and reads
  // the finished handle when it runs.
  Sequence s;
  s = tw::NewSequence()
          .AppendCallback(Note("a"))
          .AppendInterval(0.1f)
          .AppendCallback([&] { s.Kill(); })
          .AppendCallback(Note("never"))
          .OnKill(Note("killed"));
  // One step covers the whole sequence, so the kill at 0.1 s must also stop the rest of that step:
  // "never" is due at the same moment.
  Frames(1, 1.0);
  EXPECT_EQ(log, (Log{"a", "killed"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, BuildingMistakesAreLoggedAndLoseNothing) {
  // The error counts below add up over the whole test, so each mistake must log exactly one line.
  Tween running = Lin(a, 1.f, 1.f);
  Frames(1);
  Sequence s = tw::NewSequence().Append(running);  // already running: stays on its own
  EXPECT_EQ(errors.size(), 1u);
  Tween child = Lin(b, 1.f, 0.5f);
  s.Append(child).Append(child);  // twice
  EXPECT_EQ(errors.size(), 2u);
  s.Append(s);  // itself
  EXPECT_EQ(errors.size(), 3u);
  child.Pause();  // nested tweens are driven by their sequence
  EXPECT_EQ(errors.size(), 4u);
  Frames(1);
  s.AppendCallback([] {});  // after it started
  EXPECT_EQ(errors.size(), 5u);
  // Still the length of one child: the refused second append, the self-append and the late
  // callback added nothing.
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  Tween endless = Lin(c, 1.f, 0.5f).SetLoops(-1);
  tw::NewSequence().Append(endless);  // plays once inside
  EXPECT_EQ(errors.size(), 6u);
  Frames(60);
  EXPECT_EQ(a, 1.f);
  EXPECT_EQ(b, 1.f);
  EXPECT_EQ(c, 1.f);
}

// Where exceptions exist, a callback that throws is logged and its sequence plays on.
TEST_F(Sequences, AThrowingCallbackIsLoggedAndTheSequenceGoesOn) {
  // The throw comes first, at time 0, so everything after it shows that the same sequence kept
  // playing.
  tw::NewSequence()
      .AppendCallback([] { throw std::runtime_error("boom"); })
      .Append(Lin(a, 1.f, 0.25f))
      .AppendCallback(Note("after"))
      .OnComplete(Note("done"));
  EXPECT_NO_THROW(Frames(30));
  EXPECT_EQ(errors, Log{"tween callback failed: boom"});
  EXPECT_EQ(log, (Log{"after", "done"}));
  EXPECT_EQ(a, 1.f);
}

}  // namespace
}  // namespace tween_test
