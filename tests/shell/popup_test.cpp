// The popup stack and back-key rule, the message popup's slides, and the scene fade of the overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "services/analytics_recorder.h"
#include "shell/common_popup.h"
#include "engine/ui/animator.h"
#include "shell/indicator.h"
#include "shell/popup_parts.h"
#include "shell/vx_popup.h"

namespace {

// It is a global that outlives each test, so SetUp clears it.
std::vector<std::string> heard;  // which popup (or scene) got each back press

// The override records the press and does not close the popup, so a popup stays on the stack until
// the test calls Close itself.
class NamedPopup : public VxPopup {
 public:
  std::string label;
  void OnBackButtonPressed() override { heard.push_back(label); }
};

// The template's lambda holds its own copy of the label and uses it both as the object's name and
// as the text logged on a back press.
NamedPopup* OpenUnder(eng::Object* layer, const std::string& label) {
  eng::Template t{"Named", [label](eng::Object* parent) {
                    eng::Object* o = eng::CreateUIObject(label, parent);
                    o->AddComponent<NamedPopup>()->label = label;
                    return o;
                  }};
  return VxPopup::Create<NamedPopup>(t, layer);
}

// A scene controller applying the back-key rule once per frame; its own back action opens a "quit" popup.
class BackScene : public eng::Component {
 public:
  void Update() override {
    // The rule acts on the key's release. RouteBackKey returning true means a popup took the
    // press, so the scene's own action runs when no popup did.
    if (!eng::Input::GetKeyUp(eng::Key::Back)) return;
    if (VxPopup::RouteBackKey()) return;
    heard.push_back("scene");
    OpenUnder(object(), "quit");
  }
};

class Popups : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    eng::UI::Install();
    eng::Tweens::Install();
    eng::Resources::ClearTemplates();
    heard.clear();
    // The list is static and is not tied to one fixture, so an entry left by an earlier test would
    // distort the next test's counts.
    VxPopup::listPopup.clear();
    // The lambda runs when the scene loads, not here. That is how layer comes to point at the
    // current scene's canvas, and why both scenes are registered before LoadSceneNow.
    eng::SceneManager::Register("Here", [this] {
      layer = eng::CreateCanvas("Canvas");
      layer->AddComponent<BackScene>();
    });
    eng::SceneManager::Register("There", [this] { layer = eng::CreateCanvas("Canvas"); });
    eng::SceneManager::LoadSceneNow("Here");
    CommonPopup::RegisterTemplate();
  }
  void TearDown() override { eng::World::Reset(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  void Back() {
    // Both halves of the press are queued before the frame runs, so one Step is enough for the
    // release to be noticed.
    eng::Input::PushKeyDown(eng::Key::Back);
    eng::Input::PushKeyUp(eng::Key::Back);
  }
  NamedPopup* Open(const std::string& label) { return OpenUnder(layer, label); }
  eng::Object* layer = nullptr;
};

TEST_F(Popups, APopupJoinsTheStackOnItsFirstFrameAndOnlyTheTopHearsTheBackKey) {
  Back();
  Steps(1);  // the scene's own action opens "quit" during this frame's update
  EXPECT_EQ(heard, std::vector<std::string>{"scene"});
  EXPECT_EQ(VxPopup::GetPopupCount(), 0) << "a popup made this frame is not on the stack yet";
  Back();
  Steps(1);
  EXPECT_EQ(heard.back(), "quit");
  // This popup is made between frames, unlike "quit", which was made during an update. It
  // therefore joins the stack early enough in the next frame to take that same frame's key press.
  Open("b");
  Back();
  Steps(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"scene", "quit", "b"})) << "only the top popup hears the key";
  VxPopup::listPopup.back()->Close();
  Back();
  Steps(1);
  EXPECT_EQ(heard.back(), "quit") << "after the top one closed, the next press reaches the one below";
  VxPopup::listPopup.back()->Close();
  Back();
  Steps(1);
  EXPECT_EQ(heard.back(), "scene");
}

TEST_F(Popups, CloseRunsOnCloseOnceAndADestroyedPopupLeavesSilently) {
  NamedPopup* a = Open("a");
  NamedPopup* b = Open("b");
  int closes = 0;
  a->onClose = [&] { ++closes; };
  b->onClose = [&] { ++closes; };
  Steps(1);
  ASSERT_EQ(VxPopup::GetPopupCount(), 2);
  a->Close();
  // The second call does nothing, which is why the counter stays at 1. Close also takes the popup
  // off the stack at once: the count falls to 1 with no frame in between.
  a->Close();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(a->IsClosed());
  EXPECT_EQ(VxPopup::GetPopupCount(), 1);
  eng::Destroy(b->object());
  // The destroyed popup is off the stack after this frame. Code that relies on onClose for cleanup
  // will not hear about this route.
  Steps(1);
  EXPECT_EQ(closes, 1) << "destruction is not a close: onClose stays silent";
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
}

TEST_F(Popups, LeavingTheSceneEmptiesTheStack) {
  Open("a");
  Open("b");
  Steps(1);
  ASSERT_EQ(VxPopup::GetPopupCount(), 2);
  // Unlike LoadSceneNow in SetUp, this load takes effect during the next step, and leaving the
  // scene takes its popups off the stack.
  eng::SceneManager::LoadScene("There");
  Steps(1);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  EXPECT_TRUE(VxPopup::listPopup.empty());
}

TEST_F(Popups, AClosingStateKeepsThePopupListedUntilItsLastFrameCallsClose) {
  for (const char* state : {"Popup Close", "Clear Popup Close"}) {
    NamedPopup* p = Open("animated");
    // The child is created first because the animations are attached to it by name.
    eng::CreateUIObject("Panel", p->object());
    eng::Animator* anim = popup_parts::AddPopupAnimations(p, "Panel");
    int closes = 0;
    p->onClose = [&] { ++closes; };
    Steps(30);  // the opening state has played
    ASSERT_EQ(VxPopup::GetPopupCount(), 1);
    anim->Play(state);
    // The two halves bracket the length of the closing state: it is still running after 12 frames
    // (0.2 s) and has finished by 24 frames (0.4 s). Until then the popup counts as open and would
    // still take the back key.
    Steps(12);  // 0.2 s: still closing
    EXPECT_EQ(VxPopup::GetPopupCount(), 1) << state;
    EXPECT_FALSE(p->IsClosed());
    Steps(12);
    EXPECT_EQ(VxPopup::GetPopupCount(), 0) << state << " ends by calling Close";
    EXPECT_EQ(closes, 1);
    // One more frame passes before the next state's popup opens, as each round expects to find
    // exactly one popup on the stack.
    Steps(1);
  }
}

class CommonPopups : public Popups {
 protected:
  CommonPopup* Make() { return VxPopup::Create<CommonPopup>(CommonPopup::Template(), layer); }
  float PanelY(CommonPopup* p) { return p->popup->transform().localPosition().y; }
};

TEST_F(CommonPopups, ShowDropsThePanelInAndCloseSlidesItOutBeforeClosing) {
  auto recorder = AnalyticsRecorder::Install();
  CommonPopup* p = Make();
  EXPECT_EQ(recorder->Count(RecordedReport::Kind::Event, "ShowPopup_CommonPopup"), 1);
  // The event still carries the class name, so it does not depend on the type argument given to
  // Create.
  VxPopup* untyped = VxPopup::Create(CommonPopup::Template(), layer);  // opened without knowing its class
  EXPECT_EQ(recorder->Count(RecordedReport::Kind::Event, "ShowPopup_CommonPopup"), 2);
  // The extra popup is destroyed before any frame runs. Left alive, it would join the stack and
  // upset the counts and the back press below.
  eng::Destroy(untyped->object());
  eng::Analytics::SetSink(nullptr);
  int mains = 0, closes = 0;
  p->ShowWithActions("Title", "Body", "OK", 40.f, [&] { ++mains; }, [&] { ++closes; });
  EXPECT_EQ(p->txtTitle->text, "Title");
  EXPECT_EQ(p->txtButton->text, "OK");
  // The panel is put at its offscreen start inside the Show call itself, before any frame has run,
  // so it cannot flash at its resting place.
  EXPECT_FLOAT_EQ(PanelY(p), CommonPopup::kOffscreenY);
  Steps(42);  // 0.7 s
  // The resting height is the 40 passed to ShowWithActions, reached within 42 frames.
  EXPECT_NEAR(PanelY(p), 40.f, 1e-3);
  Back();
  Steps(1);
  EXPECT_EQ(VxPopup::GetPopupCount(), 1) << "still listed while it slides out";
  // The close action and the removal from the stack both wait for the slide. The main action stays
  // uncalled, as the back key takes the close route.
  Steps(42);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  EXPECT_EQ(mains, 0);
}

TEST_F(CommonPopups, TheMainButtonHidesThePopupButKeepsItOnTheStack) {
  CommonPopup* p = Make();
  int mains = 0, closes = 0;
  p->Show([&] { ++mains; }, [&] { ++closes; });
  Steps(42);
  p->OnClickMain();
  Steps(43);
  EXPECT_EQ(mains, 1);
  // The main action has run and the object is inactive, yet the popup keeps its place on the
  // stack. A caller that wants it gone must still close it.
  EXPECT_FALSE(p->object()->activeSelf());
  EXPECT_EQ(VxPopup::GetPopupCount(), 1) << "hidden, not closed";
  Back();  // the hidden popup is still the top one: the key closes it through Close
  // Closing works on an inactive popup as well: the close action runs and the entry leaves the
  // stack. The scene must not hear this press, since the hidden popup used it up.
  Steps(44);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  EXPECT_TRUE(std::find(heard.begin(), heard.end(), "scene") == heard.end());
}

TEST_F(CommonPopups, ShowingAgainWhileSlidingOutFinishesTheSlideWhichCloses) {
  CommonPopup* p = Make();
  int closes = 0;
  p->Show({}, [&] { ++closes; });
  Steps(42);
  p->Close();
  Steps(10);
  // Only 10 frames of the closing slide have run. Showing again completes it on the spot, so the
  // first call's close action fires with no further frame. The popup then counts as closed despite
  // the new texts, so reuse during a slide does not bring it back.
  p->ShowWithActions("Again", "", "OK", 0.f, {}, {});
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(p->IsClosed());
  Steps(1);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
}

TEST_F(CommonPopups, ForcedUpdateHidesTheCloseButton) {
  CommonPopup* p = Make();
  p->ShowForUpdate("Update", "New version", "Update", true, {}, {});
  EXPECT_FALSE(p->btnClose->object()->activeSelf());
  // The same popup is shown twice, so the flag has to switch the button back on as well as off.
  p->ShowForUpdate("Update", "New version", "Update", false, {}, {});
  EXPECT_TRUE(p->btnClose->object()->activeSelf());
}

class Fades : public Popups {};

TEST_F(Fades, TheSceneChangesBehindFullBlackAndTheFadeClearsWithinASecond) {
  Indicator::RegisterTemplate();
  Indicator* ind = Indicator::Instance();
  ASSERT_TRUE(ind->imgFade);
  EXPECT_FALSE(ind->imgFade->object()->activeSelf());
  // The fade image is switched on within the call, before the first frame. It is inactive when
  // idle.
  ind->FadeScene("There");
  EXPECT_TRUE(ind->imgFade->object()->activeSelf());
  int blackFrame = -1, loadFrame = -1;
  float before = 0.f;
  // The loop covers 1.1 s: 30 frames to black, up to 2 for the load and about 30 to clear make 62,
  // which leaves a few to spare in 66.
  for (int f = 1; f <= 66; ++f) {
    Steps(1);
    if (blackFrame < 0 && ind->imgFade->color.a >= 1.f) blackFrame = f;
    if (loadFrame < 0 && eng::SceneManager::activeSceneName() == "There") {
      loadFrame = f;
      // The alpha from the end of the previous frame is compared, because the image may already
      // have begun to clear by the end of the frame in which the new scene is first seen.
      EXPECT_FLOAT_EQ(before, 1.f) << "the old scene went behind full black";
    }
    before = ind->imgFade->color.a;
  }
  EXPECT_EQ(blackFrame, 30) << "black after 0.5 s";
  EXPECT_GT(loadFrame, blackFrame);
  EXPECT_LE(loadFrame, blackFrame + 2);
  EXPECT_FALSE(ind->imgFade->object()->activeSelf()) << "idle again after the second half-second";
  EXPECT_EQ(Indicator::Instance(), ind) << "the overlay survives the load";
}

TEST_F(Fades, TheBusyIndicatorShowsWithOrWithoutItsDimBackdrop) {
  Indicator::RegisterTemplate();
  Indicator* ind = Indicator::Instance();
  EXPECT_FALSE(ind->IsActive()) << "hidden from creation";
  ind->Show(false);
  EXPECT_TRUE(ind->IsActive());
  EXPECT_FALSE(ind->imgBlack->enabled());
  ind->Show(true);
  EXPECT_TRUE(ind->imgBlack->enabled());
  // The backdrop's alpha is about 0.196, so it dims the scene without hiding it.
  EXPECT_NEAR(ind->imgBlack->color.a, 50.f / 255.f, 1e-6);
  ind->object()->SetActive(false);
  EXPECT_TRUE(ind->IsActive()) << "reads the indicator's own flag, not the overlay's visibility";
  ind->object()->SetActive(true);
  ind->Hide();
  EXPECT_FALSE(ind->IsActive());
}

}  // namespace
