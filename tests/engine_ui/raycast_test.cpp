// Hit test: topmost raycast target, skipped graphics, clipping, rotation/scale and canvas order.
#include "ui_test_util.h"

namespace ui_test {
namespace {

TEST_F(UiTest, RaycastPicksTopmostTargetAndSkipsOthers) {
  Object* back = Box("Back", canvas, {0, 0}, {400, 400});
  Object* front = Box("Front", canvas, {100, 0}, {200, 200});
  Object* label = CreateUIObject("Label", front);
  label->AddComponent<Text>()->text = "not a target by default";
  Object* off = Box("Off", canvas, {-100, 0}, {100, 100});
  off->SetActive(false);
  Object* disabled = Box("Disabled", canvas, {-100, 100}, {100, 100});
  disabled->GetComponent<Image>()->SetEnabled(false);
  Object* ghost = Box("Ghost", canvas, {100, 0}, {50, 50});
  ghost->GetComponent<Image>()->raycastTarget = false;

  EXPECT_EQ(HitAt({100, 0}), front);    // under the ghost and the label
  EXPECT_EQ(HitAt({-100, 0}), back);    // inactive object skipped
  EXPECT_EQ(HitAt({-100, 100}), back);  // disabled graphic skipped
  EXPECT_EQ(HitAt({0, 300}), nullptr);  // nothing there
  front->SetAsFirstSibling();           // now drawn first, so below Back
  EXPECT_EQ(HitAt({100, 0}), back);
}

TEST_F(UiTest, RaycastSkipsGroupsThatDoNotBlock) {
  Object* back = Box("Back", canvas, {0, 0}, {400, 400});
  Object* panel = CreateUIObject("Panel", canvas);
  auto* group = panel->AddComponent<CanvasGroup>();
  Object* inner = Box("Inner", panel, {0, 0}, {100, 100});
  EXPECT_EQ(HitAt({0, 0}), inner);
  group->blocksRaycasts = false;
  EXPECT_EQ(HitAt({0, 0}), back);
  // A nested group cannot turn blocking back on unless it ignores its parents.
  auto* nested = inner->AddComponent<CanvasGroup>();
  EXPECT_EQ(HitAt({0, 0}), back);
  nested->ignoreParentGroups = true;
  EXPECT_EQ(HitAt({0, 0}), inner);
}

TEST_F(UiTest, RaycastRespectsScrollViewClip) {
  Object* back = Box("Back", canvas, {0, 0}, {800, 800});
  Object* viewport = Box("Viewport", canvas, {0, 0}, {200, 200});
  viewport->GetComponent<Image>()->raycastTarget = false;
  viewport->AddComponent<RectMask>();
  Object* content = Box("Content", viewport, {0, 0}, {600, 600});
  EXPECT_EQ(HitAt({50, 50}), content);
  EXPECT_EQ(HitAt({250, 0}), back);  // content is there but clipped away
}

TEST_F(UiTest, RaycastTestsInGraphicLocalSpace) {
  Object* pivot = CreateUIObject("Pivot", canvas);
  pivot->transform().SetLocalRotationZ(45.f);
  Object* bar = Box("Bar", pivot, {0, 0}, {400, 20});
  // Along the 45-degree diagonal: inside the rotated bar; along x: outside it.
  EXPECT_EQ(HitAt({100, 100}), bar);
  EXPECT_EQ(HitAt({150, 0}), nullptr);
  pivot->transform().localScale = {1.f, 5.f, 1.f};  // 100 tall in the rotated frame
  EXPECT_EQ(HitAt({0, 40}), bar);
  pivot->transform().localScale = {0.f, 0.f, 1.f};  // collapsed: nothing to hit
  EXPECT_EQ(HitAt({0, 0}), nullptr);
}

TEST_F(UiTest, RaycastFollowsCanvasSortingOrder) {
  Object* popupCanvas = CreateCanvas("Popup", 10);
  Object* popup = Box("PopupBox", popupCanvas, {0, 0}, {100, 100});
  // Created later on a lower order: still below the popup.
  Object* lowCanvas = CreateCanvas("Low", 0);
  Object* low = Box("LowBox", lowCanvas, {0, 0}, {300, 300});
  EXPECT_EQ(HitAt({0, 0}), popup);
  EXPECT_EQ(HitAt({120, 0}), low);
  popupCanvas->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(HitAt({0, 0}), low);
}

TEST_F(UiTest, ScreenToLocalPointUndoesTransform) {
  Object* o = Box("Box", canvas, {100, 50}, {100, 100});
  o->transform().SetLocalRotationZ(90.f);
  o->transform().localScale = {2.f, 2.f, 1.f};
  glm::vec2 local = ScreenToLocalPoint(o->transform(), Screen::WorldToScreen({100, 70}));
  EXPECT_NEAR(local.x, 10.f, 1e-4f);
  EXPECT_NEAR(local.y, 0.f, 1e-4f);
}

}  // namespace
}  // namespace ui_test
