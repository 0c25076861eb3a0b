// Rectangle layout under a parent: anchors, pivot, offsets and size delta, and following a resized parent.
#include "engine/ui/ui_walk.h"
#include "ui_test_util.h"

namespace ui_test {
namespace {

// Checks how a rectangle's anchors, pivot, offset and size delta turn into a world rectangle. A
// table of cases runs through one parameterised test, which builds a parent and child, copies the
// case into the child's transform and compares the world bounds. Two further tests cover a parent
// resized after its children were set up, and the rectangle a canvas takes for itself.
struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Rect expected;  // world rect, parent is 400 x 200 centred at the origin
};

// UiTest already brings the test base class, so WithParamInterface adds just the parameter access.
class LayoutTable : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, PlacesRectInParent) {
  const LayoutCase& c = GetParam();
  Object* parent = Box("Parent", canvas, {0, 0}, {400, 200});
  Object* child = CreateUIObject("Child", parent);
  Transform& t = child->transform();
  t.anchorMin = c.anchorMin;
  t.anchorMax = c.anchorMax;
  t.pivot = c.pivot;
  t.sizeDelta = c.sizeDelta;
  // Set after the anchors and pivot, because the anchored position is the distance between the
  // two.
  t.SetAnchoredPosition(c.anchored);
  Rect r = detail::WorldBounds(t.WorldMatrix(), t.rect());
  EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
  EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
}

// Size is the anchor span times the parent size, plus sizeDelta; the expected x and y are the
// lower left corner. LeftColumnPivotRight: the width is 0 + 60 and the height 200 - 20 = 180. The
// pivot lies at x = -200 + 60 = -140 on the rectangle's right edge, so the left edge is -140 - 60
// = -200. The final lambda names the tests, so case names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTable,
    ::testing::Values(
        LayoutCase{"Centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}},
        LayoutCase{"CentredOffset", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -10}, {100, 50}, {-20, -35, 100, 50}},
        LayoutCase{"Stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}},
        LayoutCase{"StretchInset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}, {-180, -90, 360, 180}},
        LayoutCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 30}, {-190, 60, 50, 30}},
        LayoutCase{"BottomRightCorner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 30}, {145, -95, 50, 30}},
        LayoutCase{"PivotCornerAtCentreAnchor", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, {0, 0, 100, 50}},
        LayoutCase{"TopStretchRow", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 40}, {-200, 60, 400, 40}},
        LayoutCase{"LeftColumnPivotRight", {0, 0}, {0, 1}, {1, .5f}, {60, 0}, {60, -20}, {-200, -90, 60, 180}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ChildFollowsResizedParent) {
  Object* parent = Box("Parent", canvas, {0, 0}, {400, 200});
  Object* corner = CreateUIObject("Corner", parent);
  Transform& t = corner->transform();
  t.anchorMin = t.anchorMax = t.pivot = {1, 1};
  t.sizeDelta = {20, 20};
  Object* fill = CreateUIObject("Fill", parent);
  fill->transform().StretchToParent();
  fill->transform().SetOffsetMin({10, 10});
  fill->transform().SetOffsetMax({-10, -10});

  // Written straight to the field, with no Step before the reads, so the children must follow at
  // once. Corner sits at 600 / 2, 300 / 2; Fill loses 10 on each side, giving 600 - 20 = 580 by
  // 300 - 20 = 280.
  parent->transform().sizeDelta = {600, 300};
  EXPECT_EQ(glm::vec2(t.position()), glm::vec2(300, 150));
  Rect f = detail::WorldBounds(fill->transform().WorldMatrix(), fill->transform().rect());
  EXPECT_NEAR(f.x, -290, 1e-3f);
  EXPECT_NEAR(f.width, 580, 1e-3f);
  EXPECT_NEAR(f.height, 280, 1e-3f);
}

TEST_F(UiTest, CanvasTakesReferenceRectAtOrigin) {
  Rect r = canvas->transform().rect();
  EXPECT_EQ(r.width, 1080.f);
  EXPECT_EQ(r.height, 1920.f);
  EXPECT_EQ(canvas->transform().position(), glm::vec3(0.f));
  // Starts as a plain object: adding the Canvas must make its transform a rectangle and size it.
  Object* plain = Object::Create("Later");
  plain->AddComponent<Canvas>();
  EXPECT_EQ(plain->transform().size(), glm::vec2(1080, 1920));
  EXPECT_TRUE(plain->transform().isRect);
}

}  // namespace
}  // namespace ui_test
