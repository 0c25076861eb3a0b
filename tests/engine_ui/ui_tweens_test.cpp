// UI tweens: colour, alpha and scroll position reach their ends and die with their object.
#include "engine/tween/tw.h"
#include "engine/ui/ui_tweens.h"
#include "ui_test_util.h"

namespace ui_test {
namespace {

// Each test starts with the canvas world from the base fixture plus the tween system, and moves
// time on with Step, which runs frames of 1/60 s.
class UiTweenTest : public UiTest {
 protected:
  // The base set-up has to come first: it resets the world, and the tweens are installed into the
  // world that reset leaves.
  void SetUp() override {
    UiTest::SetUp();
    Tweens::Install();
  }
};

TEST_F(UiTweenTest, GraphicAndGroupTweensReachTheirEnds) {
  Object* box = Box("Box", canvas, {0, 0}, {100, 100});
  auto* img = box->GetComponent<Image>();
  img->color = Color(1, 0, 0, 1);
  auto* label = CreateUIObject("Label", box)->AddComponent<Text>();
  auto* group = box->AddComponent<CanvasGroup>();
  tw::FadeAlpha(img, 0.f, 0.5f);
  tw::ColorTo(label, Color(0, 1, 0, 1), 0.5f);
  tw::FadeAlpha(group, 0.25f, 0.5f);
  // The half-second tweens need 30 frames; the extra one brings the final values in.
  Step(31);
  EXPECT_EQ(img->color, Color(1, 0, 0, 0));  // rgb untouched by a fade
  EXPECT_EQ(label->color, Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
}

TEST_F(UiTweenTest, TweensDieWithTheirObjectAndNullIsRefused) {
  Object* box = Box("Box", canvas, {0, 0}, {100, 100});
  Tween t = tw::FadeAlpha(box->GetComponent<Image>(), 0.f, 1.f);
  Step(5);
  Destroy(box);
  Step(2);
  // The handle outlives the box and can still be asked. Seven of the tween's 60 frames have run,
  // so it is inactive because its object died, not because its time was up.
  EXPECT_FALSE(t.IsActive());
  // Capturing starts here, so the single error counted below belongs to the null call.
  CaptureErrors();
  EXPECT_FALSE(tw::FadeAlpha(static_cast<Graphic*>(nullptr), 0.f, 1.f).IsActive());
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(UiTweenTest, ScrollToMovesTheView) {
  Object* viewport = Box("Viewport", canvas, {0, 0}, {400, 400});
  auto* scroll = viewport->AddComponent<ScrollRect>();
  Object* content = CreateUIObject("Content", viewport);
  content->transform().anchorMin = {0, 1};
  content->transform().anchorMax = {1, 1};
  content->transform().pivot = {0.5f, 1};
  content->transform().sizeDelta = {0, 1200};
  scroll->SetContent(content);
  tw::ScrollToVertical(scroll, 0.f, 0.4f);
  Step(25);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-4f);
  // 1200 units of content in a view of 400 leave 800 to scroll. The content hangs from the top
  // edge, so showing its bottom means moving it up by 800.
  EXPECT_NEAR(content->transform().anchoredPosition().y, 800.f, 1e-2f);
}

TEST_F(UiTweenTest, AnimatorStateFromTweenIsKilledWhenCutShort) {
  Object* popup = Box("Popup", canvas, {0, 0}, {300, 300});
  auto* animator = popup->AddComponent<Animator>();
  animator->AddState(AnimationClip("Popup Open", 0.5f).OnStart(TweenState([](Object& o) {
    o.transform().localScale = glm::vec3(0.5f);
    return tw::Scale(&o, 1.f, 0.5f);
  })));
  animator->AddState(AnimationClip("Popup Close", 0.1f));
  animator->Play("Popup Open");
  Step(10);
  const float mid = popup->transform().localScale.x;
  EXPECT_GT(mid, 0.5f);
  EXPECT_LT(mid, 1.f);
  animator->Play("Popup Close");
  // With the 10 frames before, these 30 would have carried the half-second open tween to scale 1,
  // so an unchanged scale shows it stopped.
  Step(30);
  EXPECT_FLOAT_EQ(popup->transform().localScale.x, mid);  // the open tween was killed
  EXPECT_FALSE(Tweens::IsTweening(popup));
}

}  // namespace
}  // namespace ui_test
