// The app's button: squash, click sound, auto-repeat timing and acceleration, graphics swap; the helpers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/ui/ui_all.h"
#include "shell/sb_button.h"
#include "shell/sfx_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace eng;

// Sets up one 200 by 100 button in the middle of a canvas, with a null audio backend and a folder
// holding just the click sound. Tests queue pointer events at the world origin, step frames, and
// then compare the click counter, the recorded sounds and the button's own state. Queued input has
// no effect until a step runs.
class SBButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    UI::Install();
    Resources::ClearTemplates();
    Resources::ClearSearchRoots();
    PrefStore::Instance().DeleteAll();
    // A fixed screen size and density keep the mapping from world to screen the same on any
    // machine.
    Screen::Set(1080, 1920, 160.f);
    root = fs::temp_directory_path() / ("tether-sbbutton-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds/SFX");
    std::ofstream(root / "Sounds/SFX/Click.wav") << "RIFF";
    Resources::AddSearchRoot(root);
    auto backend = std::make_unique<NullAudioBackend>();
    audio = backend.get();
    Audio::SetBackend(std::move(backend));
    SFXManager::RegisterTemplate();
    canvas = CreateCanvas("Canvas");
    Object* o = CreateUIObject("Button", canvas);
    o->transform().sizeDelta = {200, 100};
    o->AddComponent<Image>();
    button = o->AddComponent<SBButton>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  void TearDown() override {
    World::Reset();
    Audio::SetBackend(nullptr);
    Resources::ClearSearchRoots();
    Resources::ClearTemplates();
    PrefStore::Instance().DeleteAll();
    // The drag threshold belongs to the event system, not to the world, so it is set back to 10
    // for the tests that follow.
    EventSystem::SetDragThreshold(10.f);
    fs::remove_all(root);
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World::Get().Step(1.0 / 60.0);
  }
  static void Push(PointerEvent::Type type) { Input::PushPointer({type, 0, Screen::WorldToScreen({0, 0})}); }
  int Sounds() const {
    int n = 0;
    // Other clips and other kinds of event are left out, so the result counts just the button's
    // click sound.
    for (auto& e : audio->events) n += e.kind == AudioEvent::Kind::OneShot && e.clip == "Click";
    return n;
  }
  // Presses, holds for `frames` frames, releases; returns the clicks counted while held.
  int Hold(int frames) {
    Push(PointerEvent::Type::Down);
    Step();
    Step(frames - 1);
    // The counter is read before the release is queued. A click caused by letting go therefore
    // shows up in clicks but not in the returned value.
    const int held = clicks;
    Push(PointerEvent::Type::Up);
    Step();
    return held;
  }

  fs::path root;
  NullAudioBackend* audio = nullptr;
  Object* canvas = nullptr;
  SBButton* button = nullptr;
  int clicks = 0;
};

TEST_F(SBButtonTest, TapGivesOneClickAndOneSoundAndSquashesWhileHeld) {
  button->m_ClickSound = true;
  button->m_TweenButton = true;
  Push(PointerEvent::Type::Down);
  Step();
  // With the default style and press scale, x and y shrink to 0.9 while z stays at 1.
  EXPECT_EQ(button->transform().localScale, glm::vec3(0.9f, 0.9f, 1.f));
  EXPECT_TRUE(button->isScaled);
  Push(PointerEvent::Type::Up);
  Step(2);
  EXPECT_EQ(button->transform().localScale, glm::vec3(1.f));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Sounds(), 1);
}

TEST_F(SBButtonTest, SquashStyleAndTarget) {
  Object* other = CreateUIObject("Face", button->object());
  button->m_TweenButton = true;
  button->m_TweenStyle = SBButton::TweenStyle::ScaleY;
  button->m_TweenSelf = false;
  button->m_TweenTarget = other->ref();
  button->m_PressScale = 0.8f;
  Push(PointerEvent::Type::Down);
  Step();
  // ScaleY changes the height alone, and with m_TweenSelf off the squash goes to the target while
  // the button keeps its own scale.
  EXPECT_EQ(other->transform().localScale, glm::vec3(1.f, 0.8f, 1.f));
  EXPECT_EQ(button->transform().localScale, glm::vec3(1.f));
  // The pointer is still down here, so no release event is involved: the pause alone has to
  // restore the scale, or the face would stay squashed.
  World::Get().NotifyPause(true);
  Step();
  EXPECT_EQ(other->transform().localScale, glm::vec3(1.f)) << "pausing the app unsquashes it";
  EXPECT_FALSE(button->isScaled);
}

TEST_F(SBButtonTest, NonInteractableButtonDoesNothing) {
  button->m_ClickSound = true;
  button->m_TweenButton = true;
  button->interactable = false;
  Hold(3);
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Sounds(), 0);
  EXPECT_FALSE(button->isScaled);
}

TEST_F(SBButtonTest, AutoButtonTapClicksOnceOnReleaseWithoutSound) {
  button->m_AutoButton = true;
  button->m_ClickSound = true;
  int starts = 0, ends = 0;
  button->m_OnClickStart.AddListener([&] { ++starts; });
  button->m_OnClickEnd.AddListener([&] { ++ends; });
  // 24 frames are 0.4 s, short of the 0.5 s before repeating starts, so the single click comes
  // from the release.
  EXPECT_EQ(Hold(24), 0) << "0.4 s is under the first repeat";
  // The long wait after the release shows that no repeat is left running. The sound count stays at
  // 0 although m_ClickSound is on, because an auto button does not play it for a tap.
  Step(40);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Sounds(), 0);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(SBButtonTest, AutoRepeatCadence) {
  struct Case {
    bool slow, increase;
    int steps;  // repeat steps to run
    // Clicks expected while held. For 60 accelerated steps, steps 51 to 60 add one each: 60 + 10 =
    // 70. For 120, steps 51 to 120 add 70 and steps 101 to 120 add another 20, giving 210. The
    // slow case stops at 20 steps, before acceleration begins.
    int expected;
  };
  // One click per step; with acceleration each step past 50 adds one more (past 100 two more, ...).
  for (const Case c : {Case{false, false, 60, 60}, Case{false, true, 60, 70}, Case{true, true, 20, 20},
                       Case{false, true, 120, 120 + 70 + 20}}) {
    SCOPED_TRACE(testing::Message() << "slow " << c.slow << " increase " << c.increase << " steps " << c.steps);
    // The same button serves all the cases, so the click total has to be cleared. The step counter
    // is cleared by the release at the end of each round.
    clicks = 0;
    button->m_AutoButton = true;
    button->m_Slow = c.slow;
    button->m_Increase = c.increase;
    Push(PointerEvent::Type::Down);
    Step(30);  // the press frame plus 29: the first step comes 0.5 s after the press
    EXPECT_EQ(clicks, 0);
    Step();
    EXPECT_EQ(button->count, c.slow ? 1 : 2) << "the first step runs in the routine phase, the next at that frame's end";
    while (button->count < c.steps) Step();
    EXPECT_EQ(clicks, c.expected);
    Push(PointerEvent::Type::Up);
    Step(3);
    // The last click is a single one even after 120 accelerated steps, when each step was worth
    // three.
    EXPECT_EQ(clicks, c.expected + 1) << "release adds one last click";
    EXPECT_FALSE(button->isDown);
    // With the counter back at 0, the next hold starts again at one click per step.
    EXPECT_EQ(button->count, 0);
  }
}

TEST_F(SBButtonTest, MadeNonInteractableWhileHeld) {
  button->m_AutoButton = true;
  button->m_TweenButton = true;
  int ends = 0;
  button->m_OnClickEnd.AddListener([&] { ++ends; });
  Push(PointerEvent::Type::Down);
  // 35 frames go past the 0.5 s wait, so repeating is already under way when the button is
  // switched off.
  Step(35);
  const int held = clicks;
  EXPECT_GT(held, 0);
  button->interactable = false;
  Step(10);
  EXPECT_EQ(clicks, held) << "no further repeat starts";
  Push(PointerEvent::Type::Up);
  Step();
  // The release adds neither its usual last click nor an end event once the button is not
  // interactable. Restoring the scale does not depend on that flag; otherwise the button would
  // stay small.
  EXPECT_EQ(clicks, held);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(button->transform().localScale, glm::vec3(1.f)) << "release still unsquashes";
}

TEST_F(SBButtonTest, SetActiveGraphic) {
  // None of the targets is assigned yet, so this call must not need them.
  button->SetActiveGraphic(false);
  EXPECT_FALSE(button->IsActive()) << "with dynamic graphics off it only records the state";
  auto* image = button->object()->GetComponent<Image>();
  Object* textObject = CreateUIObject("Caption", button->object());
  auto* text = textObject->AddComponent<Text>();
  Object* badge = CreateUIObject("Badge", button->object());
  image->texture = "Sprites/original";
  button->m_DynamicGraphics = true;
  button->m_TargetImage = image->RefTo(image);
  button->m_TargetText = text->RefTo(text);
  button->m_ActiveObject = badge->ref();
  button->m_NormalSprite = "Sprites/on";
  button->m_DisabledSprite = "Sprites/off";
  button->m_NormalColor = Color::White();
  button->m_DisabledColor = Color{0.5f, 0.5f, 0.5f, 1.f};
  // The caption's position has a switch of its own besides m_DynamicGraphics.
  button->m_DynamicTextPosition = true;
  button->m_NormalTextPosition = {0, 4, 0};
  button->m_DisabledTextPosition = {0, -4, 0};
  button->SetActiveGraphic(false);
  EXPECT_EQ(image->texture, "Sprites/off");
  EXPECT_EQ(text->color, button->m_DisabledColor);
  // The badge is shown in the active state and hidden in the other, while the image and text stay
  // visible and change their look.
  EXPECT_FALSE(badge->activeSelf());
  EXPECT_EQ(textObject->transform().localPosition(), glm::vec3(0, -4, 0));
  button->SetActiveGraphic(true);
  EXPECT_TRUE(button->IsActive());
  EXPECT_EQ(image->texture, "Sprites/on");
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_EQ(textObject->transform().localPosition(), glm::vec3(0, 4, 0));
}

TEST_F(SBButtonTest, ClickSoundHelperFollowsTheButtonComponent) {
  // The fixture's button lies at the same spot and would compete for the taps. It is removed at
  // once, not at the end of a frame, and the button pointer must not be used after this.
  DestroyImmediate(button->object());
  Object* o = CreateUIObject("Plain", canvas);
  o->transform().sizeDelta = {200, 100};
  o->AddComponent<Image>();
  auto* plain = o->AddComponent<Button>();
  o->AddComponent<ButtonClickSound>();
  auto tap = [&] {
    // Press and release are queued together, so the sound must not rely on a frame passing between
    // them.
    Push(PointerEvent::Type::Down);
    Push(PointerEvent::Type::Up);
    Step(2);
  };
  tap();
  EXPECT_EQ(Sounds(), 1);
  plain->interactable = false;
  tap();
  EXPECT_EQ(Sounds(), 2) << "enabled but not interactable still sounds";
  plain->SetEnabled(false);
  tap();
  EXPECT_EQ(Sounds(), 2) << "a disabled button stays silent";
}

// The size is converted at 2.54 cm to the inch and cut down to whole pixels, not rounded: 0.5 /
// 2.54 * 320 is 62.99 and gives 62. A density of 0 gives 0.
TEST(DragModifier, ThresholdFromPhysicalSize) {
  struct Case {
    float cm, dpi;
    int pixels;
  };
  for (const Case c : {Case{0.5f, 320.f, 62}, Case{0.5f, 0.f, 0}, Case{0.5f, 160.f, 31}, Case{1.f, 96.f, 37}})
    EXPECT_EQ(EventSystemDragModifier::ThresholdPixels(c.cm, c.dpi), c.pixels) << c.cm << " cm at " << c.dpi;
}

TEST(SafeArea, AnchorsOnlyWhenTheBottomIsInset) {
  World::Reset();
  Screen::Set(1000, 2000, 160.f);
  Object* canvas = CreateCanvas("Canvas");
  Object* a = CreateUIObject("A", canvas);
  a->AddComponent<VxSafeAreaUI>();
  Screen::SetSafeArea({0, 0, 1000, 1900});  // top inset only
  World::Get().Step(1.0 / 60);
  // With the bottom edge at 0 the component leaves the anchors at their default centre, even
  // though 100 pixels are missing at the top.
  EXPECT_EQ(a->transform().anchorMin, glm::vec2(0.5f));
  EXPECT_EQ(ScreenSafeArea::GetSafeArea().height, 1900.f);
  Object* b = CreateUIObject("B", canvas);
  b->AddComponent<VxSafeAreaUI>();
  // The area is set after the component was added, and the anchors still follow it, so it is read
  // during the step and not on creation.
  Screen::SetSafeArea({0, 100, 1000, 1800});
  World::Get().Step(1.0 / 60);
  // The anchors are fractions of the 2000-pixel height: 100 / 2000 = 0.05 and (100 + 1800) / 2000
  // = 0.95.
  EXPECT_EQ(b->transform().anchorMin, glm::vec2(0.f, 0.05f));
  EXPECT_EQ(b->transform().anchorMax, glm::vec2(1.f, 0.95f));
  const Rect padded = ScreenSafeArea::GetSafeArea();
  // With a bottom inset the helper's result differs from the screen's own area: y is 13 more and
  // the height 26 more. The top-only area above came back with its height unchanged.
  EXPECT_EQ(padded.y, 113.f);
  EXPECT_EQ(padded.height, 1826.f);
  // The inset is global screen state and is cleared so that later tests start without one.
  Screen::SetSafeArea({});
  World::Reset();
}

}  // namespace
