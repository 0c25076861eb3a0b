// Scroll view: normalised position and clamping, dragging, elastic edges, inertia, click vs drag.
#include "ui_test_util.h"

namespace ui_test {
namespace {

// Scrolls a 1200 tall content inside a 400 tall viewport, by setting the normalised position and
// by simulated drags. The content hangs from the viewport's top edge, so Y() is 0 at the top and
// 800 at the bottom, while the normalised position runs the other way, from 1 to 0. DragBy leaves
// the pointer pressed, so a test that wants a fling or a spring back sends the release itself.
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    viewport = Box("Viewport", canvas, {0, 0}, {400, 400});
    scroll = viewport->AddComponent<ScrollRect>();
    content = CreateUIObject("Content", viewport);
    Transform& t = content->transform();
    t.anchorMin = {0, 1};
    t.anchorMax = {1, 1};
    t.pivot = {0.5f, 1};
    t.sizeDelta = {0, 1200};
    t.SetAnchoredPosition({0, 0});
    content->AddComponent<Image>();
    scroll->SetContent(content);
  }
  float Y() const { return content->transform().anchoredPosition().y; }
  // A drag from `from` by `by`, one move per frame in `moves` steps; no release.
  void DragBy(glm::vec2 from, glm::vec2 by, int moves) {
    Down(from);
    MoveTo(from + glm::vec2(0, by.y > 0 ? 11 : -11));  // past the threshold: the drag starts here
    Step();
    // The scroll is measured from here, so the 11 units of lead-in do not move the content. A
    // release in place is therefore at from + 11 + by, as in 0 + 11 + 100 = 111.
    glm::vec2 start = from + glm::vec2(0, by.y > 0 ? 11 : -11);
    for (int i = 1; i <= moves; ++i) {
      MoveTo(start + by * (float(i) / moves));
      Step();
    }
  }
  Object* viewport = nullptr;
  Object* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionMapsAndClamps) {
  // The fixture adds no mask, so this one comes with the ScrollRect.
  EXPECT_TRUE(viewport->GetComponent<RectMask>());
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);  // top shown
  struct {
    // y is (1 - position) * 800 after clamping to 0..1: 0.5 gives 400, and 1.7 counts as 1 and
    // gives 0. NaN is treated as 0, so it lands at the bottom.
    float set, y, reads;
  } cases[] = {{0.f, 800.f, 0.f}, {0.5f, 400.f, 0.5f}, {1.f, 0.f, 1.f},
               {1.7f, 0.f, 1.f},  {-3.f, 800.f, 0.f},  {std::nanf(""), 800.f, 0.f}};
  for (auto& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.set);
    EXPECT_NEAR(Y(), c.y, 1e-3f) << c.set;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.reads, 1e-5f) << c.set;
  }
  // No hidden width: the horizontal position reads 0 and setting it moves nothing.
  scroll->SetHorizontalNormalizedPosition(1.f);
  EXPECT_EQ(content->transform().anchoredPosition().x, 0.f);
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.f);
}

TEST_F(ScrollTest, ValueChangedFiresOncePerChange) {
  std::vector<float> seen;
  scroll->onValueChanged.AddListener([&](glm::vec2 p) { seen.push_back(p.y); });
  Step();
  EXPECT_TRUE(seen.empty());
  scroll->SetVerticalNormalizedPosition(0.25f);
  Step(3);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 0.25f, 1e-5f);
}

TEST_F(ScrollTest, DragMovesContentAlongEnabledAxisOnly) {
  DragBy({0, 0}, {50, 100}, 4);
  EXPECT_NEAR(Y(), 100.f, 1e-3f);
  EXPECT_EQ(content->transform().anchoredPosition().x, 0.f);
  EXPECT_TRUE(scroll->isDragging());
  Up({50, 111});
  Step();
  EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollTest, ElasticEdgeGivesAndSpringsBack) {
  DragBy({0, 0}, {0, -200}, 2);
  // Rubber band: (1 - 1 / (200 * 0.55 / 400 + 1)) * 400 of the 200 asked for.
  EXPECT_NEAR(Y(), -86.2745f, 0.01f);
  Up({0, -211});
  Step(90);
  EXPECT_NEAR(Y(), 0.f, 0.01f);
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
}

TEST_F(ScrollTest, ClampedEdgeDoesNotGive) {
  scroll->movementType = ScrollRect::Movement::Clamped;
  DragBy({0, 0}, {0, -200}, 2);
  EXPECT_NEAR(Y(), 0.f, 1e-3f);
  DragBy({0, 0}, {0, 2000}, 2);
  EXPECT_NEAR(Y(), 800.f, 1e-3f);
}

TEST_F(ScrollTest, FlingCoastsThenRestsInBounds) {
  DragBy({0, -150}, {0, 150}, 5);  // 30 units a frame
  // Same point as the last move, so the release adds no motion; the speed comes from the drag, 30
  // units a frame or about 1800 a second.
  Up({0, 11});
  Step();
  const float released = Y();
  EXPECT_GT(scroll->velocity().y, 500.f);
  Step();
  EXPECT_GT(Y(), released);
  Step(600);
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
  EXPECT_GE(Y(), 0.f);
  EXPECT_LE(Y(), 800.f + 0.01f);

  // A new press stops the coasting.
  scroll->SetVerticalNormalizedPosition(1.f);
  DragBy({0, -150}, {0, 150}, 5);
  Up({0, 11});
  Step();
  Down({0, 0});
  Step();
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
}

TEST_F(ScrollTest, ButtonInsideClicksOnTapAndScrollsOnDrag) {
  Object* row = Box("Row", content, {0, -100}, {300, 100});
  // Moves the anchor to the content's top edge, so the offset of -100 puts the row's centre at
  // world y = 200 - 100 = 100, where the tap lands.
  row->transform().anchorMin = row->transform().anchorMax = {0.5f, 1.f};
  row->transform().SetAnchoredPosition({0, -100});
  int clicks = 0;
  row->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Tap({0, 100});
  EXPECT_EQ(clicks, 1);
  DragBy({0, 100}, {0, 80}, 2);
  // The row has travelled up with the content and is still under the pointer, so it is the drag
  // that withholds the second click, not a release that missed.
  Up({0, 191});
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(Y(), 70.f);
}

}  // namespace
}  // namespace ui_test
