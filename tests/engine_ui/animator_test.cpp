// Animator: keyframe sampling, end events and their order, chaining, unknown states.
#include "ui_test_util.h"

namespace ui_test {
namespace {

// Plays keyframe clips on a popup and checks the sampled pose, the end events and what happens
// when a state is cut short, chained or unknown. Setup registers an open and a close state. A
// state's own end callback and the shared onStateEnd listener both write to events, so one list
// shows which ends fired and in what order.
class AnimatorTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    popup = Box("Popup", canvas, {0, 0}, {600, 400});
    group = popup->AddComponent<CanvasGroup>();
    animator = popup->AddComponent<Animator>();
    animator->AddState(AnimationClip("Popup Open", 0.5f)
                           .Scale({{0.f, glm::vec2(0.5f)}, {0.5f, glm::vec2(1.f)}})
                           .Alpha({{0.f, 0.f}, {0.25f, 1.f}}),
                       [this] { events.push_back("open ended"); });
    animator->AddState(AnimationClip("Popup Close", 0.25f).Alpha({{0.f, 1.f}, {0.25f, 0.f}}));
    animator->onStateEnd.AddListener([this](const std::string& s) { events.push_back("end " + s); });
  }
  Object* popup = nullptr;
  CanvasGroup* group = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> events;
};

TEST_F(AnimatorTest, PlaysKeyframesAndEndsOnce) {
  ASSERT_TRUE(animator->Play("Popup Open"));
  EXPECT_FLOAT_EQ(popup->transform().localScale.x, 0.5f);  // first pose at once
  EXPECT_FLOAT_EQ(group->alpha, 0.f);
  // Halfway through the 0.5 s clip the scale is halfway from 0.5 to 1, so 0.75. Alpha has reached
  // its last key at 0.25 s and holds there.
  Step(15);  // 0.25 s
  EXPECT_NEAR(popup->transform().localScale.x, 0.75f, 1e-3f);
  EXPECT_NEAR(group->alpha, 1.f, 1e-3f);
  EXPECT_TRUE(animator->IsPlaying("Popup Open"));
  Step(15);
  EXPECT_FLOAT_EQ(popup->transform().localScale.x, 1.f);
  // The state's own callback comes before the shared listener.
  EXPECT_EQ(events, (std::vector<std::string>{"open ended", "end Popup Open"}));
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(animator->currentState(), "Popup Open");
  Step(30);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(AnimatorTest, CloseEndCanDestroyAndInterruptedStateNeverEnds) {
  bool cancelled = false;
  animator->AddState(
      AnimationClip("Spin", 1.f).OnStart([&](Object&) { return std::function<void()>([&] { cancelled = true; }); }));
  // The popup owns the animator that is running this callback. Destroy waits, so the shared
  // listener still gets its event.
  animator->SetStateEnd("Popup Close", [this] { Destroy(popup); });
  // Taken beforehand because the raw popup pointer can't be tested once the object is gone.
  auto ref = popup->ref();
  animator->Play("Spin");
  Step(10);
  animator->Play("Popup Close");  // cuts Spin short: no end event for it
  EXPECT_TRUE(cancelled);
  Step(16);
  EXPECT_EQ(events, (std::vector<std::string>{"end Popup Close"}));
  EXPECT_FALSE(ref);
}

TEST_F(AnimatorTest, EndCallbackMayChainAndUnknownStatesAreRefused) {
  // Replaces the callback given in SetUp, which is why "open ended" is missing from the events
  // below.
  animator->SetStateEnd("Popup Open", [this] { animator->Play("Popup Close"); });
  animator->Play("Popup Open");
  Step(30);
  EXPECT_TRUE(animator->IsPlaying("Popup Close"));
  CaptureErrors();
  EXPECT_FALSE(animator->Play("Popup Wobble"));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(animator->IsPlaying("Popup Close"));
  Step(15);
  // The first end event still names the open state, although its callback had already started the
  // close state.
  EXPECT_EQ(events, (std::vector<std::string>{"end Popup Open", "end Popup Close"}));
  EXPECT_FLOAT_EQ(group->alpha, 0.f);
}

TEST_F(AnimatorTest, DefaultStatePlaysAtStart) {
  animator->defaultState = "Popup Open";
  Step();
  EXPECT_EQ(animator->currentState(), "Popup Open");
  EXPECT_TRUE(animator->IsPlaying());
}

}  // namespace
}  // namespace ui_test
