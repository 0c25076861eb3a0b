// Dropdown: opening on click, picking an option, closing on an outside click, refusing bad values.
#include "ui_test_util.h"

namespace ui_test {
namespace {

// Drives a dropdown through simulated taps and direct calls, then checks its value, caption, item
// objects and change notifications. SetUp fills it with three options before attaching the
// listener, so changes holds just what a test itself causes. Tests that look at items open the
// list first, because ItemCentre dereferences the item object without a null check. A closed list
// needs one more Step before its overlay is gone from the canvas.
class DropdownTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Object* o = Box("Mode", canvas, {0, 300}, {400, 80});
    dropdown = o->AddComponent<Dropdown>();
    dropdown->SetOptions({"Easy", "Normal", "Hard"});
    dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
  }
  glm::vec2 ItemCentre(int i) const {
    const Transform& t = dropdown->ItemObject(i)->transform();
    return glm::vec2(t.TransformPoint({t.rect().center(), 0.f}));
  }
  Dropdown* dropdown = nullptr;
  std::vector<int> changes;
};

TEST_F(DropdownTest, ClickOpensPickSetsValueAndCloses) {
  EXPECT_EQ(dropdown->captionText->text, "Easy");
  Tap({0, 300});
  ASSERT_TRUE(dropdown->isShown());
  // The control spans y 260 to 340 (centre 300, height 80), so an item centre under 260 lies below
  // it.
  ASSERT_NE(dropdown->ItemObject(2), nullptr);
  // The list hangs under the control and draws above the canvas.
  EXPECT_LT(ItemCentre(0).y, 260.f);
  Tap(ItemCentre(2));
  EXPECT_FALSE(dropdown->isShown());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(dropdown->captionText->text, "Hard");
  EXPECT_EQ(changes, std::vector<int>{2});
  Step();
  EXPECT_EQ(World::Get().FindObject("Canvas")->Find("Dropdown Overlay"), nullptr);
}

TEST_F(DropdownTest, OutsideClickClosesWithoutChange) {
  int underneath = 0;
  Object* other = Box("Other", canvas, {0, -600}, {200, 100});
  other->AddComponent<Button>()->onClick.AddListener([&] { ++underneath; });
  Tap({0, 300});
  ASSERT_TRUE(dropdown->isShown());
  Tap({0, -600});
  EXPECT_FALSE(dropdown->isShown());
  EXPECT_EQ(underneath, 0);  // the blocker took that click
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_TRUE(changes.empty());
  // Lets the closed list's blocker go away; the same tap then reaches the button underneath.
  Step();
  Tap({0, -600});
  EXPECT_EQ(underneath, 1);
}

// With three options the valid indices are 0 to 2. Both 7 and -1 leave the value at 1, report one
// error each and notify nobody. Shrinking to one option then pulls 1 down to 0.
TEST_F(DropdownTest, BadValuesAreRefusedAndOptionsClampValue) {
  CaptureErrors();
  dropdown->SetValue(1);
  dropdown->SetValue(7);
  dropdown->SetValue(-1);
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(changes, std::vector<int>{1});
  dropdown->SetOptions({"Only"});
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(dropdown->captionText->text, "Only");
}

TEST_F(DropdownTest, LongListScrollsToTheChosenOption) {
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("Stage " + std::to_string(i));
  dropdown->SetOptions(many);
  dropdown->SetValueWithoutNotify(25);
  Tap({0, 300});
  ASSERT_TRUE(dropdown->isShown());
  Object* chosen = dropdown->ItemObject(25);
  EXPECT_EQ(HitAt(ItemCentre(25)), chosen);
  EXPECT_NE(HitAt(ItemCentre(0)), dropdown->ItemObject(0));  // scrolled out and clipped
}

// The wheel scrolls a long list under the mouse, and a fade at each edge says more options lie beyond.
TEST_F(DropdownTest, TheWheelScrollsALongListAndItsEdgesFade) {
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("Stage " + std::to_string(i));
  dropdown->SetOptions(many);
  Tap({0, 300});
  ASSERT_TRUE(dropdown->isShown());
  Object* list = dropdown->ItemObject(0)->parent()->parent();
  auto* scroll = list->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  Step();
  EXPECT_FALSE(list->Find("Fade Above")->activeSelf()) << "at the top: nothing above";
  EXPECT_TRUE(list->Find("Fade Below")->activeSelf());
  const float before = scroll->verticalNormalizedPosition();
  Input::SetMousePosition(Screen::WorldToScreen(ItemCentre(1)));
  Input::PushWheel(-3.f);  // towards the user: down the list
  Step();
  EXPECT_LT(scroll->verticalNormalizedPosition(), before);
  EXPECT_TRUE(list->Find("Fade Above")->activeSelf());
  Input::SetMousePosition(Screen::WorldToScreen({0.f, -800.f}));  // away from the list: no scroll
  const float at = scroll->verticalNormalizedPosition();
  Input::PushWheel(-3.f);
  Step();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), at);
}

TEST_F(DropdownTest, OpenListTakesTheArrowsEnterPicksHideAllCloses) {
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("Stage " + std::to_string(i));
  dropdown->SetOptions(many);
  dropdown->SetValueWithoutNotify(1);
  auto key = [this](Key k) {
    Input::PushKeyDown(k);
    Input::PushKeyUp(k);
    Step();
  };
  key(Key::Down);  // closed: the list does not hear keys
  EXPECT_EQ(dropdown->keyIndex(), -1);
  Tap({0, 300});
  ASSERT_TRUE(dropdown->isShown());
  EXPECT_TRUE(Dropdown::AnyShown());
  key(Key::Down);  // the first key shows where the list stands
  EXPECT_EQ(dropdown->keyIndex(), 1);
  key(Key::Up);
  key(Key::Up);  // stops at the first option
  EXPECT_EQ(dropdown->keyIndex(), 0);
  key(Key::End);
  EXPECT_EQ(dropdown->keyIndex(), 29);
  EXPECT_EQ(HitAt(ItemCentre(29)), dropdown->ItemObject(29)) << "scrolled into view";
  for (int i = 0; i < 3; ++i) key(Key::Up);
  key(Key::Enter);
  EXPECT_FALSE(dropdown->isShown());
  EXPECT_FALSE(Dropdown::AnyShown());
  EXPECT_EQ(dropdown->value(), 26);
  EXPECT_EQ(changes, std::vector<int>{26});
  // Back closes the open list alone (the popup stack asks HideAll first).
  Tap({0, 300});
  ASSERT_TRUE(dropdown->isShown());
  EXPECT_TRUE(Dropdown::HideAll());
  EXPECT_FALSE(dropdown->isShown());
  EXPECT_FALSE(Dropdown::HideAll());
  EXPECT_EQ(dropdown->value(), 26);
}

}  // namespace
}  // namespace ui_test
