// Keyboard play of popups: the default control, Tab and arrow moves, Enter and Space, the ring, and the
// keys going to the top popup only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "shell/key_focus.h"
#include "shell/popup_parts.h"
#include "shell/vx_popup.h"

namespace {

// Plays popups by keyboard as a user would: key events are pushed, the world is stepped, and the
// tests look at what was pressed, what has the focus and whether the ring shows. Buttons append a
// "popup.button" string to this shared list, so its order tells which popup heard which key. The
// list and the popup stack outlive a test, so the fixture clears them before opening anything. The
// last test uses the same fixture for the full screen keys, which are handled apart from the
// popups.
std::vector<std::string> pressed;

class PlainPopup : public VxPopup {
 public:
  void OnBackButtonPressed() override { Close(); }
};

// A panel with a close button at the top right and three actions in a column, as the result popups are.
PlainPopup* OpenPopup(eng::Object* layer, const std::string& name) {
  // The name is captured by value, here and in the button callbacks, because the callbacks run
  // long after this function has returned.
  eng::Template t{name, [name](eng::Object* parent) {
                    using namespace popup_parts;
                    eng::Object* root = PopupRoot(name, parent);
                    root->AddComponent<PlainPopup>();
                    eng::Object* panel = eng::CreateUIObject("Panel", root);
                    panel->transform().sizeDelta = {900, 1000};
                    RoundButton(panel, "Close", 110, {390, 440}, kNeutral, "", [name] { pressed.push_back(name + ".close"); });
                    for (int i = 0; i < 3; ++i) {
                      const std::string b = name + "." + std::to_string(i);
                      // The centres are 170 apart (100, -70, -240) for a height of 140, so the
                      // column has gaps of 30. At 600 wide these outrank the 110 close button as
                      // the default control, and the tie between the three goes to "0".
                      PillButton(panel, std::to_string(i), {600, 140}, {0.f, 100.f - 170.f * i}, kPrimary,
                                 [b] { pressed.push_back(b); });
                    }
                    return root;
                  }};
  return VxPopup::Create<PlainPopup>(t, layer);
}

class KeyFocusTest : public ::testing::Test {
 protected:
  // The world is emptied before the UI and tween systems are installed, and the canvas comes last
  // as it is built in that fresh world.
  void SetUp() override {
    eng::World::Reset();
    eng::Input::Reset();
    eng::UI::Install();
    eng::Tweens::Install();
    VxPopup::listPopup.clear();
    pressed.clear();
    layer = eng::CreateCanvas("Canvas");
  }
  void TearDown() override {
    VxPopup::listPopup.clear();
    eng::World::Reset();
  }
  void Key(eng::Key k, bool shift = false) {
    // Modifiers are state, not events: they must be set before the step that handles the key and
    // dropped after it, or a shift would leak into the next key. Down and up are queued together,
    // so one step sees a whole press.
    eng::Input::SetModifiers({.shift = shift});
    eng::Input::PushKeyDown(k);
    eng::Input::PushKeyUp(k);
    Steps(1);
    eng::Input::SetModifiers({});
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  static std::string Focused() {
    eng::Object* f = KeyFocus::Instance()->focused();
    return f ? f->name() : "";
  }
  eng::Object* layer = nullptr;
};

TEST_F(KeyFocusTest, EnterPressesTheMainActionAndTabAndArrowsMoveTheRing) {
  OpenPopup(layer, "a");
  Steps(2);
  Key(eng::Key::Enter);
  EXPECT_EQ(pressed, std::vector<std::string>{"a.0"}) << "the widest control, the first of those";
  EXPECT_TRUE(KeyFocus::Instance()->ringShown());

  // The steps build on one another, starting with the ring on "0". Down stops at the last action,
  // while Tab goes on from "2" to "Close", and Shift+Tab takes the same way back.
  struct Step {
    eng::Key key;
    bool shift;
    const char* after;
  } steps[] = {
      {eng::Key::Down, false, "1"},  {eng::Key::Down, false, "2"}, {eng::Key::Down, false, "2"},  // no further
      {eng::Key::Up, false, "1"},    {eng::Key::Tab, false, "2"},  {eng::Key::Tab, false, "Close"},  // wraps
      {eng::Key::Tab, true, "2"},    {eng::Key::Up, false, "1"},
  };
  for (const Step& s : steps) {
    Key(s.key, s.shift);
    EXPECT_EQ(Focused(), s.after) << "after key " << static_cast<int>(s.key) << (s.shift ? " with shift" : "");
  }
  Key(eng::Key::Space);
  EXPECT_EQ(pressed.back(), "a.1");
  EXPECT_FALSE(eng::Input::GetKeyDown(eng::Key::Space)) << "the popup took the key: nothing else reads it";
}

TEST_F(KeyFocusTest, TheTopPopupHasTheKeysAndTheOneBelowGetsItsFocusBack) {
  PlainPopup* below = OpenPopup(layer, "below");
  Steps(2);
  Key(eng::Key::Down);  // shows the ring on "0"
  // With no ring showing, the first Down only reveals it; this second one moves from "0" to "1".
  // In the test above Enter had already shown the ring, so there the first Down moved.
  Key(eng::Key::Down);
  ASSERT_EQ(Focused(), "1");
  PlainPopup* top = OpenPopup(layer, "top");
  Steps(2);
  Key(eng::Key::Enter);
  EXPECT_EQ(pressed, std::vector<std::string>{"top.0"}) << "only the top popup hears the keys";
  top->Close();
  Steps(2);
  Key(eng::Key::Enter);
  EXPECT_EQ(pressed.back(), "below.1") << "the popup below keeps its focus";

  // A pointer press hides the ring; the next key brings it back where it was, moving nothing.
  eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, {5.f, 5.f}});
  eng::Input::PushPointer({eng::PointerEvent::Type::Up, 0, {5.f, 5.f}});
  // Both pointer events are handled in this one step.
  Steps(1);
  EXPECT_FALSE(KeyFocus::Instance()->ringShown());
  Key(eng::Key::Down);
  EXPECT_TRUE(KeyFocus::Instance()->ringShown());
  EXPECT_EQ(Focused(), "1");
  below->Close();
  Steps(1);
  EXPECT_EQ(KeyFocus::Instance()->ActiveScope(), nullptr) << "no popup, no scene scope: the keys are the board's";
}

}  // namespace

#include "engine/prefs/pref_store.h"
#include "engine/screen.h"
#include "shell/window_keys.h"

namespace {

// F11 and Alt+Enter switch full screen wherever the player is, and the choice is kept; Alt+Enter
// presses no button.
TEST_F(KeyFocusTest, F11AndAltEnterSwitchFullScreenAndKeepIt) {
  std::vector<bool> applied;
  eng::Screen::SetFullScreenSwitch([&](bool on) { applied.push_back(on); });
  eng::Screen::SetFullScreen(false);
  // Setting a known starting state may itself call the switch, so the record is emptied before the
  // part under test.
  applied.clear();
  // Called for its effect: the instance has to exist before the keys are pushed.
  WindowKeys::Instance();
  OpenPopup(layer, "a");
  Steps(2);
  Key(eng::Key::F11);
  EXPECT_TRUE(eng::Screen::fullScreen());
  // The fallback is the opposite of the value expected, here and in the later check, so a choice
  // that was not stored would fail the test.
  EXPECT_EQ(eng::PrefStore::Instance().GetInt(WindowKeys::kKey, 0), 1);
  // Written out by hand because Key can only add shift.
  eng::Input::SetModifiers({.alt = true});
  eng::Input::PushKeyDown(eng::Key::Enter);
  eng::Input::PushKeyUp(eng::Key::Enter);
  Steps(1);
  eng::Input::SetModifiers({});
  EXPECT_FALSE(eng::Screen::fullScreen());
  EXPECT_EQ(applied, (std::vector<bool>{true, false}));
  EXPECT_TRUE(pressed.empty()) << "Alt+Enter is the window's";
  EXPECT_EQ(eng::PrefStore::Instance().GetInt(WindowKeys::kKey, 1), 0);
  // The switch holds a reference to the local list, so it has to go before this function returns.
  // The stored choice goes too, as the fixture does not clear the prefs.
  eng::Screen::SetFullScreenSwitch(nullptr);
  eng::PrefStore::Instance().DeleteAll();
}

}  // namespace
