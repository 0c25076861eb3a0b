// The input queue's modifiers: what the frame reads with its keys.
#include <gtest/gtest.h>

#include "engine/input.h"

namespace {

using eng::Input;
using eng::Key;
using eng::Modifiers;

// A chord pressed and let go between two frames (a slow frame, a remote desktop, a tool typing) still
// reads as Ctrl+Z; with no key in the frame the modifiers are as last seen.
TEST(InputModifiers, AFrameReadsThemAsItsFirstKeyWentDown) {
  struct Case {
    const char* what;
    bool chord;    // Ctrl down, Z down and up, Ctrl up, all before the frame
    bool keyDown;  // Z pressed at all
    bool ctrl;     // what the frame reads
  };
  const Case cases[] = {{"chord within the frame", true, true, true},
                        {"Ctrl let go, no key", true, false, false},
                        {"Z alone", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input::Reset();
    if (c.chord) Input::SetModifiers({true, false, false});
    if (c.keyDown) {
      Input::PushKeyDown(Key::Z);
      Input::PushKeyUp(Key::Z);
    }
    Input::SetModifiers({});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetKeyDown(Key::Z), c.keyDown);
    EXPECT_EQ(Input::modifiers().ctrl, c.ctrl);
    // The next frame, with nothing pressed, reads the modifiers as they are now.
    Input::BeginFrame();
    EXPECT_FALSE(Input::modifiers().any());
  }
  Input::Reset();
}

// Ctrl held over several frames is seen in each, keys or not.
TEST(InputModifiers, HeldModifiersLastAcrossFrames) {
  Input::Reset();
  Input::SetModifiers({true, true, false});
  Input::BeginFrame();
  EXPECT_EQ(Input::modifiers(), (Modifiers{true, true, false}));
  Input::PushKeyDown(Key::Y);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Y));
  EXPECT_EQ(Input::modifiers(), (Modifiers{true, true, false}));
  Input::Reset();
  EXPECT_FALSE(Input::modifiers().any());
}

}  // namespace
