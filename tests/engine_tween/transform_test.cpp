// Transform tweens: relative rotation, composed axes, world and anchored moves, punch, shake.
#include <algorithm>
#include <cmath>

#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::Tween;
namespace tw = eng::tw;

class Transforms : public TweenTest {};

TEST_F(Transforms, RelativeRotationIsAChangeFromTheStart) {
  eng::Object* o = Make();
  o->transform().SetLocalRotationZ(30.f);
  // The delay ends at frame 15, after the turn to 45 made at frame 10, so the end is 45 + 90 =
  // 135. A start read at creation would give 120.
  tw::Rotate(o, 90.f, 0.5f).SetRelative().SetDelay(0.25f).SetEase(Ease::Linear);
  Frames(10);
  o->transform().SetLocalRotationZ(45.f);  // moved during the delay: the start is read when it starts
  Frames(50);
  EXPECT_FLOAT_EQ(o->transform().localEulerAngles.z, 135.f);
  // Absolute rotations go straight there, past 360 if asked.
  tw::Rotate(o, 720.f, 0.5f);
  // The angle is kept in degrees as given, so 720 is not folded back to 0.
  Frames(30);
  EXPECT_FLOAT_EQ(o->transform().localEulerAngles.z, 720.f);
}

TEST_F(Transforms, AxisTweensComposeAndLeaveTheOtherAxesAlone) {
  eng::Object* o = Make();
  o->transform().SetLocalPosition({0.f, 0.f, 3.f});
  tw::MoveLocalX(o, 10.f, 0.5f).SetEase(Ease::Linear);
  tw::MoveLocalY(o, -10.f, 1.f).SetEase(Ease::Linear);
  tw::ScaleY(o, 2.f, 0.5f);
  // At 0.5 s the x move is complete, the y move is halfway to -10, and z keeps its 3.
  Frames(30);
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(10.f, -5.f, 3.f));
  EXPECT_EQ(o->transform().localScale, glm::vec3(1.f, 2.f, 1.f));
  // The y move still has 0.5 s to run here, so both tweens write y for a while and the newer one
  // must have the last word for y to end at 2. The vec2 target leaves z alone.
  tw::MoveLocal(o, glm::vec2(1.f, 2.f), 0.5f);
  tw::Scale(o, 3.f, 0.5f);
  Frames(60);
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(o->transform().localScale, glm::vec3(3.f));
}

TEST_F(Transforms, WorldMoveUnderAScaledParentAndAnchoredMove) {
  eng::Object* parent = Make("parent");
  parent->transform().SetLocalPosition({100.f, 0.f, 0.f});
  parent->transform().localScale = glm::vec3(2.f);
  eng::Object* child = eng::Object::Create("child", parent);
  tw::Move(child, glm::vec3(50.f, 20.f, 0.f), 0.5f);
  Frames(30);
  const glm::vec3 world = child->transform().position();
  EXPECT_NEAR(world.x, 50.f, 1e-3f);
  EXPECT_NEAR(world.y, 20.f, 1e-3f);
  // The parent sits at 100 with scale 2, so world x 50 is (50 - 100) / 2 = -25 in local units.
  EXPECT_NEAR(child->transform().localPosition().x, -25.f, 1e-3f);

  parent->transform().isRect = true;
  child->transform().isRect = true;
  tw::MoveAnchored(child, {7.f, 8.f}, 0.5f);
  tw::MoveAnchoredX(parent, -4.f, 0.5f);
  Frames(30);
  EXPECT_EQ(child->transform().anchoredPosition(), glm::vec2(7.f, 8.f));
  EXPECT_EQ(parent->transform().anchoredPosition().x, -4.f);
}

TEST_F(Transforms, PunchReachesOutAndEndsExactlyAtTheStart) {
  eng::Object* o = Make();
  o->transform().SetLocalPosition({1.f, 2.f, 0.f});
  o->transform().SetLocalRotationZ(10.f);
  tw::PunchPosition(o, {0.f, 10.f, 0.f}, 0.5f, 10, 0.f);
  tw::PunchScale(o, 0.5f, 0.5f);
  tw::PunchRotation(o, 20.f, 0.5f);
  // These begin at the resting values, so frames that stay at rest cannot distort the extremes.
  float highest = 2.f, lowest = 2.f, widest = 1.f;
  // 40 frames are about 0.67 s, past the 0.5 s punches, so the exact checks below see the finished
  // state.
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    highest = std::max(highest, o->transform().localPosition().y);
    lowest = std::min(lowest, o->transform().localPosition().y);
    widest = std::max(widest, o->transform().localScale.x);
    EXPECT_EQ(o->transform().localPosition().x, 1.f);
  }
  // The peak may fall between two frames, so the test asks for over 80 percent of the 10 unit
  // reach instead of the full height.
  EXPECT_GT(highest, 2.f + 8.f);
  EXPECT_LE(highest, 2.f + 10.f);
  EXPECT_GE(lowest, 2.f);  // no elasticity: never swings back past the start
  EXPECT_GT(widest, 1.35f);
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(1.f, 2.f, 0.f));
  EXPECT_EQ(o->transform().localScale, glm::vec3(1.f));
  EXPECT_EQ(o->transform().localEulerAngles.z, 10.f);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
}

TEST_F(Transforms, ShakeRepeatsWithTheSeedStaysInReachAndEndsAtTheStart) {
  auto run = [&](uint64_t seed) {
    // Seeding comes before the shakes are made, so their random draws start from the same state in
    // each run with that seed.
    eng::Random::Seed(seed);
    eng::Object* o = Make();
    o->transform().SetLocalPosition({5.f, 5.f, 0.f});
    tw::ShakePosition(o, 0.5f, 3.f);
    tw::ShakeRotation(o, 0.5f, 15.f);
    std::vector<glm::vec3> path;
    // 30 frames are exactly the 0.5 s duration, so the last entry of path is the resting place.
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      path.push_back(o->transform().localPosition());
      const glm::vec3 off = path.back() - glm::vec3(5.f, 5.f, 0.f);
      // The strength limits each axis by itself: an offset of 3 on both x and y is allowed,
      // although its length is about 4.24.
      EXPECT_LE(std::abs(off.x), 3.f + 1e-4f);
      EXPECT_LE(std::abs(off.y), 3.f + 1e-4f);
      EXPECT_LE(std::abs(o->transform().localEulerAngles.z), 15.f + 1e-4f);
    }
    EXPECT_EQ(path.back(), glm::vec3(5.f, 5.f, 0.f));
    EXPECT_EQ(o->transform().localEulerAngles.z, 0.f);
    eng::DestroyImmediate(o);
    return path;
  };
  const auto first = run(42);
  EXPECT_EQ(run(42), first);
  EXPECT_NE(run(43), first);
  // An object that never moved would pass the reach and end checks, so at least one sample has to
  // leave the start.
  const bool moved =
      std::any_of(first.begin(), first.end(), [](const glm::vec3& p) { return p != glm::vec3(5.f, 5.f, 0.f); });
  EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace tween_test
