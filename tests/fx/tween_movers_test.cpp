// Movers at known points, the path's control points and spline, the axis rule of TweenMove,
// unwrapped rotations, overshooting curves, and TweenCollider's replay lock.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics2d.h"
#include "fx/fx_fixture.h"
#include "fx/tween_collider.h"
#include "fx/tween_move.h"
#include "fx/tween_move_path.h"
#include "fx/tween_rotate.h"
#include "fx/tween_scale.h"

namespace {

using fx_test::FxTest;
using glm::vec3;

// Compares each axis on its own, so a failure names the axis that is off. The checks are EXPECTs:
// a miss is recorded and the test goes on. Failures point at these lines, not at the caller, which
// is why the table test below adds a trace with the case name.
void ExpectNear(const vec3& got, const vec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Tests here can call Apply(p) by hand to check a mover at an exact progress. They still run one
// frame first, because a mover takes its starting value in its start step; without that frame the
// offsets would have no base to add to.
class MoverTest : public FxTest {
 protected:
  // An object under a parent placed at (100, 50) and scaled 2, so world and local differ.
  eng::Object* Child(const vec3& local = vec3(0.f)) {
    eng::Object* parent = eng::Object::Create("parent");
    // World position is (100, 50) + 2 x local, so a mover that mixes up the two spaces lands on
    // visibly different numbers.
    parent->transform().SetLocalPosition({100.f, 50.f, 0.f});
    parent->transform().localScale = vec3(2.f);
    eng::Object* o = eng::Object::Create("o", parent);
    o->transform().SetLocalPosition(local);
    return o;
  }
  template <class T>
  T* Add(eng::Object* o, bool autoStart = false) {
    T* t = o->AddComponent<T>();
    t->isAutoStart = autoStart;
    return t;
  }
};

// Overshoots to 1.2 at 0.8 and settles at 1.
eng::AnimationCurve Overshoot() {
  // Cases that use this curve sample it at 0.8, right on the middle key, so the factor is exactly
  // 1.2 and the expected values need no interpolation.
  return eng::AnimationCurve({{0.f, 0.f, 1.5f, 1.5f}, {0.8f, 1.2f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});
}

// Each case builds one mover, applies a single progress value and reads the result back in the
// space that mover writes. Relative movers add value x progress to the captured base; the "to"
// movers go from start to end and ignore where the object stood.
TEST_F(MoverTest, EachMoverWritesItsPropertyAtKnownPoints) {
  struct Case {
    std::string name;
    std::function<Tween*(eng::Object*)> make;
    // Progress handed straight to Apply; it may lie outside 0..1 to test clamping.
    float p;
    std::function<vec3(eng::Object*)> read;
    vec3 want;
  };
  auto world = [](eng::Object* o) { return o->transform().position(); };
  auto local = [](eng::Object* o) { return o->transform().localPosition(); };
  auto scale = [](eng::Object* o) { return o->transform().localScale; };
  auto angles = [](eng::Object* o) { return o->transform().localEulerAngles; };
  const std::vector<Case> cases = {
      // The child starts at local (10, 0, 0): world (120, 50, 0).
      {"move world",
       [](eng::Object* o) {
         // Half of (40, 20) is added to world (120, 50), giving (140, 60). The parent's scale of 2
         // must not enter into it.
         auto* t = o->AddComponent<TweenMove>();
         t->moveValue = {40, 20, 0};
         return t;
       },
       0.5f,
       world,
       {140, 60, 0}},
      {"move local",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenMove>();
         t->moveValue = {40, 20, 0};
         // The same half step, now added to local (10, 0), gives (30, 10).
         t->IsLocal = true;
         return t;
       },
       0.5f,
       local,
       {30, 10, 0}},
      {"move clamps past the end",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenMove>();
         // Without a curve, progress 1.03 counts as 1: 120 + 40 = 160, not 161.2.
         t->moveValue = {40, 0, 0};
         return t;
       },
       1.03f,
       world,
       {160, 50, 0}},
      {"move with a curve",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenMove>();
         t->moveValue = {100, 0, 0};
         // The curve's output is not clamped: 120 + 100 x 1.2 = 240, beyond the nominal end at
         // 220.
         t->moveCurve = Overshoot();
         return t;
       },
       0.8f,
       world,
       {240, 50, 0}},
      {"a one-key curve is linear",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenMove>();
         t->moveValue = {100, 0, 0};
         // The single key's value of 5 is ignored and progress is used as it is: 120 + 100 x 0.25
         // = 145.
         t->moveCurve = eng::AnimationCurve({{0.f, 5.f}});
         return t;
       },
       0.25f,
       world,
       {145, 50, 0}},
      {"move to, world",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenMoveTo>();
         t->startPosition = {0, 0, 0};
         t->endPosition = {200, -100, 0};
         return t;
       },
       0.25f,
       world,
       {50, -25, 0}},
      {"move to, local",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenMoveTo>();
         t->startPosition = {0, 0, 0};
         t->endPosition = {200, -100, 0};
         // Progress -0.5 is held at the start; extrapolating would give (-100, 50).
         t->IsLocal = true;
         return t;
       },
       -0.5f,
       local,
       {0, 0, 0}},
      {"rotate local",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenRotate>();
         t->rotationValue = {0, 0, 90};
         t->IsLocal = true;
         return t;
       },
       0.5f,
       angles,
       {0, 0, 45}},
      {"rotate to with an overshooting curve",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenRotateTo>();
         t->startRotate = {0, 0, 10};
         t->endRotate = {0, 0, 110};
         t->IsLocal = true;
         // From 10 towards 110 by a factor of 1.2: 10 + 100 x 1.2 = 130, past the end angle.
         t->rotationCurve = Overshoot();
         return t;
       },
       0.8f,
       angles,
       {0, 0, 130}},
      {"scale",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenScale>();
         // Added to the starting scale of 1: x is 1 + 0.5, y is 1 - 0.25, and z stays at 1 because
         // its value is 0.
         t->scaleValue = {1, -0.5f, 0};
         return t;
       },
       0.5f,
       scale,
       {1.5f, 0.75f, 1}},
      {"scale to",
       [](eng::Object* o) {
         auto* t = o->AddComponent<TweenScaleTo>();
         t->startScale = vec3(0.f);
         t->endScale = {2, 4, 1};
         t->scaleCurve = Overshoot();
         return t;
       },
       0.8f,
       scale,
       {2.4f, 4.8f, 1.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case keeps earlier objects and tweens out of it; Tweens is installed
    // again, as in SetUp.
    eng::World::Reset();
    eng::Tweens::Install();
    eng::Object* o = Child({10.f, 0.f, 0.f});
    Tween* t = c.make(o);
    // Must be set before the first frame, or the tween would start playing by itself.
    t->isAutoStart = false;
    Frames(1);  // the start step captures the base
    t->Apply(c.p);
    ExpectNear(c.read(o), c.want);
  }
}

TEST_F(MoverTest, AnAxisTheMoveDoesNotDriveFollowsWhateverElseMovesIt) {
  eng::Object* o = eng::Object::Create("o");
  o->transform().SetPosition({0.f, 10.f, 0.f});
  auto* t = o->AddComponent<TweenMove>();
  t->moveValue = {0.f, 2.f, 0.f};
  for (int i = 1; i <= 30; ++i) {
    // Slides x before the frame, so the tween's write in that frame must pick up the new x and not
    // restore the old one.
    o->transform().SetPosition(o->transform().position() + vec3(5.f, 0.f, 0.f));  // the outside script
    Frames(1);
  }
  // x kept every slide; y rose by 2 x the progress written this frame (29/60).
  EXPECT_NEAR(o->transform().position().x, 150.f, 1e-3f);
  // The first frame writes progress 0, so the 30th writes 29/60 and y is about 10.967.
  EXPECT_NEAR(o->transform().position().y, 10.f + 2.f * 29.f / 60.f, 1e-3f);
  // With a curve the base stays as captured: the slide is undone by the next write.
  t->moveCurve = eng::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
  o->transform().SetPosition({500.f, 0.f, 0.f});
  // The base had followed x to 150 while no curve was set, and its y is still 10. The write
  // therefore gives x = 150 and y = 10 + 2 = 12, whatever position was set just before.
  t->Apply(1.f);
  ExpectNear(o->transform().position(), {150.f, 12.f, 0.f});
}

TEST_F(MoverTest, RotationsAreCapturedWithin360AndWrittenUnwrapped) {
  eng::Object* parent = eng::Object::Create("parent");
  parent->transform().SetLocalRotationZ(30.f);
  eng::Object* o = eng::Object::Create("o", parent);
  o->transform().SetLocalRotationZ(320.f + 360.f);  // world 350 (+360)
  auto* t = o->AddComponent<TweenRotate>();
  t->rotationValue = {0.f, 0.f, 20.f};
  t->isAutoStart = false;
  Frames(1);
  // Local 680 under a parent at 30 is world 710, captured as 350.
  ExpectNear(t->OriginRotation(), {0.f, 0.f, 350.f});
  t->Apply(1.f);
  EXPECT_NEAR(o->transform().eulerAngles().z, 370.f, 1e-3f);  // the same as 10
  // World 370 less the parent's 30. Local was 680 before, so the write starts from the captured
  // angle and drops the extra turn.
  EXPECT_NEAR(o->transform().localEulerAngles.z, 340.f, 1e-3f);
  // Under a parent tipped about x the world angles go through the orientation.
  parent->transform().localEulerAngles = {40.f, 0.f, 0.f};
  // With the parent tipped, world z is no longer local z plus the parent's z; the angles set here
  // must still read back unchanged.
  o->transform().SetEulerAngles({40.f, 0.f, 25.f});
  ExpectNear(o->transform().eulerAngles(), {40.f, 0.f, 25.f});
}

TEST_F(MoverTest, PathControlPointsOpenAndClosed) {
  const vec3 A{0, 0, 0}, B{100, 0, 0}, C{100, 100, 0};
  struct Case {
    std::vector<vec3> nodes, control;
  };
  // An open path gets a mirrored point beyond each end: (-100, 0, 0) before A and (200, 0, 0)
  // after B. A path whose last node equals its first borrows its neighbours instead: C leads in
  // and B leads out, so the curve runs smoothly through the joint.
  for (const Case& c : {Case{{A, B}, {2.f * A - B, A, B, 2.f * B - A}}, Case{{A, B, C, A}, {C, A, B, C, A, B}}}) {
    eng::Object* o = eng::Object::Create("o");
    auto* t = o->AddComponent<TweenMovePath>();
    t->nodes = c.nodes;
    t->isAutoStart = false;
    Frames(1);
    // Stops the test on a wrong size, since the loop below indexes both lists.
    ASSERT_EQ(t->GetPath().size(), c.control.size());
    for (size_t i = 0; i < c.control.size(); ++i) ExpectNear(t->GetPath()[i], c.control[i]);
    // Before it plays the object stands on the lead-in point.
    ExpectNear(o->transform().position(), c.control[0]);
  }
}

TEST_F(MoverTest, PathSplineThroughItsNodes) {
  const vec3 A{0, 0, 0}, B{100, 0, 0}, C{100, 100, 0};
  eng::Object* line = eng::Object::Create("line");
  auto* straight = line->AddComponent<TweenMovePath>();
  straight->nodes = {A, B};
  straight->isAutoStart = false;
  eng::Object* loop = eng::Object::Create("loop");
  auto* closed = loop->AddComponent<TweenMovePath>();
  closed->nodes = {A, B, C, A};
  closed->lookForward = true;
  closed->isAutoStart = false;
  Frames(1);
  // Two nodes: a straight line at constant speed.
  for (float p : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) ExpectNear(straight->PointAt(p), A + (B - A) * p);
  // Closed: through every node, at p = 1 on the last; the joint has one tangent.
  ExpectNear(closed->PointAt(1.f / 3.f), B);
  // The three segments share progress equally, a third each, although the one from C back to A is
  // longer.
  ExpectNear(closed->PointAt(2.f / 3.f), C);
  ExpectNear(closed->PointAt(1.f), A);
  // Second-order one-sided differences at both ends.
  const float h = 1e-3f;
  auto at = [closed](float p) { return closed->PointAt(p); };
  // Only points inside 0..1 are sampled, hence the one-sided formulas: forwards from the start
  // here, backwards from the end below.
  const vec3 leave = (-3.f * at(0.f) + 4.f * at(h) - at(2 * h)) / (2 * h);
  const vec3 enter = (3.f * at(1.f) - 4.f * at(1.f - h) + at(1.f - 2 * h)) / (2 * h);
  // Dividing by 2h = 0.002 magnifies float rounding 500 times, so the tolerance is much wider than
  // for positions.
  ExpectNear(leave, enter, 0.5f);
  // Looking forward faces the point a hundredth ahead; at the very end there is nowhere
  // ahead, so the facing stays.
  closed->Apply(0.f);
  const vec3 ahead = at(0.01f) - at(0.f);
  EXPECT_NEAR(loop->transform().eulerAngles().z, glm::degrees(std::atan2(ahead.y, ahead.x)), 1e-3f);
  closed->Apply(0.995f);
  const float nearEnd = loop->transform().eulerAngles().z;
  closed->Apply(1.f);
  // Compared exactly, because the angle must be left untouched and not computed again.
  EXPECT_EQ(loop->transform().eulerAngles().z, nearEnd);
  ExpectNear(loop->transform().position(), A);
}

TEST_F(MoverTest, APathPlaysFromItsFirstNodeAndRefusesTooFewNodes) {
  eng::Object* o = eng::Object::Create("o");
  auto* t = o->AddComponent<TweenMovePath>();
  t->nodes = {{0, 0, 0}, {60, 0, 0}};
  t->isAutoStart = false;
  Frames(1);
  // The lead-in point is 2 x 0 - 60 = -60. It is only a waiting place: the first frame after
  // TweenStart writes progress 0, which is the first node.
  ExpectNear(o->transform().position(), {-60, 0, 0});
  t->TweenStart();
  Frames(1);
  ExpectNear(o->transform().position(), {0, 0, 0});
  Frames(30);
  ExpectNear(o->transform().position(), {30, 0, 0}, 1e-2f);  // 60 units in 60 frames

  // Neither zero nor one node makes a path. The error must come once, not on each of the five
  // frames, and the object must stay where it was.
  for (size_t n : {0u, 1u}) {
    eng::Object* bad = eng::Object::Create("bad");
    bad->transform().SetPosition({7, 7, 0});
    auto* p = bad->AddComponent<TweenMovePath>();
    p->nodes.assign(n, vec3(50.f));
    errors.clear();
    Frames(5);
    EXPECT_EQ(errors.size(), 1u) << n;
    ExpectNear(bad->transform().position(), {7, 7, 0});
  }
}

// Hits at t = 0, 0.5 and 1.2 on a one-second target: play, ignored, replay.
TEST_F(MoverTest, ColliderReplaysItsTargetAndIgnoresHitsWhileLocked) {
  eng::Object* target = eng::Object::Create("target");
  auto* move = target->AddComponent<TweenMoveTo>();
  move->endPosition = {60.f, 0.f, 0.f};
  move->isAutoStart = false;
  int runs = 0;
  move->CompleteAction = [&runs] { ++runs; };
  eng::Object* bumper = eng::Object::Create("bumper");
  auto* collider = bumper->AddComponent<TweenCollider>();
  collider->tweenTarget = move->RefTo(move);
  // The contact is built by hand and passed straight to the collider, so the timing of each hit is
  // exact and physics plays no part.
  eng::Contact2D hit;
  hit.other = target->ref();
  Frames(1);
  struct Step {
    int frame;  // when the hit comes
    bool sensor;
    float wantPercentAfter;  // the target's progress one frame later
  };
  // The hits at 31 and 40 find the lock on, so progress runs on undisturbed, for the sensor
  // contact too. The hit at 73 starts again from zero and shows 1/60 a frame later.
  const Step steps[] = {{1, false, 1.f / 60}, {31, false, 31.f / 60}, {40, true, 40.f / 60}, {73, false, 1.f / 60}};
  int frame = 1;
  for (const Step& s : steps) {
    // `frame` counts the frames already run, so this advances just up to the next hit.
    Frames(s.frame - frame);
    frame = s.frame;
    hit.sensor = s.sensor;
    collider->OnBeginContact2D(hit);
    Frames(1);
    ++frame;
    EXPECT_NEAR(move->Percentage(), s.wantPercentAfter, 1e-4f) << "hit at frame " << s.frame;
  }
  // The hit at 73 found the run over (frame 62) and the lock gone (1.1 s after frame 1),
  // which it would not have been had the hit at 31 renewed it.
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(collider->IsLocked());
  // 70 frames outlast both the second run, about 61 frames, and the 1.1 s lock, 66 frames.
  Frames(70);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(collider->IsLocked());
  // No target: nothing.
  collider->tweenTarget = {};
  collider->OnBeginContact2D(hit);
  EXPECT_FALSE(collider->IsLocked());
}

TEST_F(MoverTest, AColliderHearsARealCollision) {
  // The fixture installs tweens only; real contacts need physics as well.
  eng::Physics2D::Install();
  eng::Object* ground = eng::Object::Create("ground");
  ground->transform().SetPosition({0.f, -300.f, 0.f});
  ground->AddComponent<eng::BoxCollider2D>()->size = {1000.f, 50.f};
  eng::Object* ball = eng::Object::Create("ball");
  eng::Rigidbody2D::Of(*ball);
  ball->AddComponent<eng::CircleCollider2D>()->radius = 20.f;
  auto* squash = ball->AddComponent<TweenScale>();
  squash->scaleValue = {0.5f, -0.5f, 0.f};
  squash->isAutoStart = false;
  // The collider sits on the ground while its target tween sits on the ball, so the ground's
  // contact has to play a tween on another object.
  auto* collider = ground->AddComponent<TweenCollider>();
  collider->tweenTarget = squash->RefTo(squash);
  // Waits up to 1.5 s for the ball to land and stops at the first lock, so the squash is still
  // running when it is checked.
  for (int i = 0; i < 90 && !collider->IsLocked(); ++i) Frames(1);
  ASSERT_TRUE(collider->IsLocked());
  EXPECT_TRUE(squash->IsPlaying());
}

}  // namespace
