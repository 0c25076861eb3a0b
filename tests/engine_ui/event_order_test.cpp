// Event dispatch: press/release/click, bubbling, the drag threshold, drag targets and release order.
#include "ui_test_util.h"

namespace ui_test {
namespace {

// Records every event an EventTrigger gets as "name:event".
class EventLog : public UiTest {
 protected:
  // Callbacks capture the name by value, so they don't depend on the object when they log. With
  // drags false the three drag slots stay unset, which lets an ancestor become the drag target
  // instead.
  EventTrigger* Record(Object* o, bool drags = true) {
    auto* t = o->AddComponent<EventTrigger>();
    const std::string n = o->name();
    t->onPointerDown = [this, n](PointerEventData&) { log.push_back(n + ":down"); };
    t->onPointerUp = [this, n](PointerEventData&) { log.push_back(n + ":up"); };
    t->onPointerClick = [this, n](PointerEventData&) { log.push_back(n + ":click"); };
    if (drags) {
      t->onBeginDrag = [this, n](PointerEventData& e) {
        log.push_back(n + ":begin");
        last = e;
      };
      t->onDrag = [this, n](PointerEventData& e) {
        log.push_back(n + ":drag");
        last = e;
      };
      t->onEndDrag = [this, n](PointerEventData& e) {
        log.push_back(n + ":end");
        last = e;
      };
    }
    return t;
  }
  std::vector<std::string> log;
  PointerEventData last;
};

using Log_ = std::vector<std::string>;

// The icon has no handler at first, so the press climbs to Panel. Once it has its own, Icon takes
// all three events and Panel logs nothing, so bubbling ends at the first handler.
TEST_F(EventLog, TapGivesDownUpClickAndBubblesToAncestor) {
  Object* panel = Box("Panel", canvas, {0, 0}, {400, 400});
  Object* icon = Box("Icon", panel, {0, 0}, {100, 100});  // no handler of its own
  Record(panel);
  Tap({0, 0});
  EXPECT_EQ(log, (Log_{"Panel:down", "Panel:up", "Panel:click"}));
  Record(icon);
  log.clear();
  Tap({10, 10});
  EXPECT_EQ(log, (Log_{"Icon:down", "Icon:up", "Icon:click"}));
}

// A has no drag slots, so no drag can be what cancels the click; releasing over B does. The up
// still goes to A, the object that took the press.
TEST_F(EventLog, ReleaseElsewhereIsNoClick) {
  Object* a = Box("A", canvas, {-200, 0}, {100, 100});
  Box("B", canvas, {200, 0}, {100, 100});
  Record(a, /*drags=*/false);
  Down({-200, 0});
  MoveTo({200, 0});
  Up({200, 0});
  Step();
  EXPECT_EQ(log, (Log_{"A:down", "A:up"}));
}

TEST_F(EventLog, DragThreshold) {
  Object* a = Box("A", canvas, {0, 0}, {400, 400});
  Record(a);
  // 9 pixels: below the threshold, so a plain tap.
  Down({0, 0});
  MoveTo({9, 0});
  Up({9, 0});
  Step();
  EXPECT_EQ(log, (Log_{"A:down", "A:up", "A:click"}));

  log.clear();
  Down({0, 0});
  Step();
  MoveTo({5, 0});
  MoveTo({12, 0});  // crosses: begin, then the drag of this move
  Step();
  // Delta is measured from the previous move, 12 - 5 = 7, not from the press point, which would
  // give 12.
  EXPECT_EQ(last.delta, glm::vec2(7, 0));
  MoveTo({40, 0});
  Up({60, 0});  // the release moved too: one more drag first
  Step();
  // The three drags come from the moves to 12 and 40 and the release at 60. The click survives
  // because A took both press and drag and the release is still over it (its half width is 200).
  // End comes after up and click.
  EXPECT_EQ(log, (Log_{"A:down", "A:begin", "A:drag", "A:drag", "A:drag", "A:up", "A:click", "A:end"}));
  EXPECT_EQ(last.pressPosition, Screen::WorldToScreen({0, 0}));
  EXPECT_FALSE(last.dragging);

  EventSystem::SetDragThreshold(100.f);
  log.clear();
  Down({0, 0});
  MoveTo({60, 0});
  Up({60, 0});
  Step();
  EXPECT_EQ(log, (Log_{"A:down", "A:up", "A:click"}));
}

// Board reaches x = 300 and the cells cover -150 to -50 and 50 to 150. The pointer therefore goes
// from CellA over bare Board to CellB and then off the board at 500. dragTarget and pressRaycast
// stay fixed from the press on, while hitObject is renewed with the moves. The release at 500 hits
// nothing, so there is no click.
TEST_F(EventLog, DragStaysWithTargetWhileHitObjectFollowsPointer) {
  Object* board = Box("Board", canvas, {0, 0}, {600, 600});
  Object* cellA = Box("CellA", board, {-100, 0}, {100, 100});
  Object* cellB = Box("CellB", board, {100, 0}, {100, 100});
  Record(board);
  Down({-100, 0});
  MoveTo({0, 0});
  MoveTo({100, 0});
  Step();
  EXPECT_EQ(last.dragTarget.get(), board);
  EXPECT_EQ(last.pressRaycast.get(), cellA);
  EXPECT_EQ(last.hitObject.get(), cellB);
  MoveTo({500, 0});  // off the board: still dragging it, nothing under the pointer
  Step();
  EXPECT_EQ(last.dragTarget.get(), board);
  EXPECT_EQ(last.hitObject.get(), nullptr);
  Up({500, 0});
  Step();
  EXPECT_EQ(log,
            (Log_{"Board:down", "Board:begin", "Board:drag", "Board:drag", "Board:drag", "Board:up", "Board:end"}));
}

// Row reaches y = 50, so the release at 30 is still over it and would otherwise count as a click.
// Row has no drag slots, so the drag climbs to List, and Row gets its up between List's begin and
// first drag.
TEST_F(EventLog, DragTakenByAnotherHandlerCancelsClick) {
  Object* list = Box("List", canvas, {0, 0}, {600, 600});
  Object* row = Box("Row", list, {0, 0}, {400, 100});
  Record(list);
  Record(row, /*drags=*/false);
  Down({0, 0});
  MoveTo({0, 30});
  Up({0, 30});
  Step();
  // The row had the press; the list took the drag, so the row is released early and never clicked.
  EXPECT_EQ(log, (Log_{"Row:down", "List:begin", "Row:up", "List:drag", "List:end"}));
}

// Inner fills just the click slot, so down and the drag events pass through it to Outer as if it
// had no trigger. Neither object is clicked.
TEST_F(EventLog, OnlySetSlotsTakePart) {
  Object* scrollLike = Box("Outer", canvas, {0, 0}, {600, 600});
  Object* clickOnly = Box("Inner", scrollLike, {0, 0}, {100, 100});
  Record(scrollLike);
  auto* t = clickOnly->AddComponent<EventTrigger>();
  t->onPointerClick = [this](PointerEventData&) { log.push_back("Inner:click"); };
  Down({0, 0});
  MoveTo({0, 50});
  Up({0, 50});
  Step();
  EXPECT_EQ(log, (Log_{"Outer:down", "Outer:begin", "Outer:drag", "Outer:up", "Outer:end"}));
}

TEST_F(EventLog, TheMiddleButtonIsLeftToComponentsThatReadTheQueue) {
  Object* a = Box("A", canvas, {0, 0}, {200, 200});
  Record(a);
  // The move to x = 80 is far past the drag threshold yet still inside the box (half width 100),
  // so the left button would have started a drag here. Each event gets its own frame, and the
  // queue must still hold it after the Step for components that read it directly.
  for (auto type : {PointerEvent::Type::Down, PointerEvent::Type::Move, PointerEvent::Type::Up}) {
    PointerEvent e;
    e.type = type;
    e.screen = Screen::WorldToScreen({type == PointerEvent::Type::Down ? 0.f : 80.f, 0.f});
    e.button = PointerButton::Middle;
    Input::PushPointer(e);
    Step();
    ASSERT_EQ(Input::framePointerEvents().size(), 1u);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Input::mousePosition(), Screen::WorldToScreen({80.f, 0.f})) << "the mouse is where its last event was";
  Tap({0, 0});
  EXPECT_EQ(log, (Log_{"A:down", "A:up", "A:click"})) << "and the left button still works";
}

// Pointer 2 is released while pointer 1 is still held, so just the state of pointer 2 disappears.
// Pointer 1 then loses its pressed object: its release logs no up or click for A, but still clears
// the pointer's state.
TEST_F(EventLog, PointersAreIndependentAndDestroyedTargetsAreSafe) {
  Object* a = Box("A", canvas, {-200, 0}, {100, 100});
  Object* b = Box("B", canvas, {200, 0}, {100, 100});
  Record(a);
  Record(b);
  Down({-200, 0}, 1);
  Down({200, 0}, 2);
  Up({200, 0}, 2);
  Step();
  EXPECT_NE(EventSystem::Pointer(1), nullptr);
  EXPECT_EQ(EventSystem::Pointer(2), nullptr);
  Destroy(a);
  Step();
  Up({-200, 0}, 1);
  Step();
  EXPECT_EQ(log, (Log_{"A:down", "B:down", "B:up", "B:click"}));
  EXPECT_EQ(EventSystem::Pointer(1), nullptr);
}

// The Step(20) calls give the tint time to settle before it is compared exactly. The group sits on
// the canvas, so this also shows that an ancestor's interactable flag reaches the button.
TEST_F(UiTest, ButtonClicksOnlyWhenInteractable) {
  Object* o = Box("Button", canvas, {0, 0}, {200, 100});
  auto* button = o->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Down({0, 0});
  Step();
  EXPECT_TRUE(button->isPressed());
  Up({0, 0});
  Step();
  EXPECT_EQ(clicks, 1);
  Step(20);
  EXPECT_EQ(o->GetComponent<Image>()->tint, button->normalColor);
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap({0, 0});
  Step(20);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(o->GetComponent<Image>()->tint, button->disabledColor);
}

}  // namespace
}  // namespace ui_test
