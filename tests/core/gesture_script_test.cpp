// Gesture scripts: parsing, errors that name their position, formatting back, replay through frames.
#include "board_fixture.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"

namespace board_test {
namespace {

using K = GestureEvent::Kind;

TEST(GestureScript, ParsesCommandsSeparatedBySemicolonsAndLines) {
  const GestureScriptResult parsed =
      ParseGestureScript("press 0; drag 1;drag 2\n  end ; release # done\n\nwait 0.5\npress board; drag none");
  ASSERT_TRUE(parsed) << parsed.error().message;
  const GestureScript& s = *parsed;
  ASSERT_EQ(s.events.size(), 8u);
  const K kinds[] = {K::Press, K::Drag, K::Drag, K::End, K::Release, K::Wait, K::Press, K::Drag};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(s.events[i].kind, kinds[i]) << i;
  EXPECT_EQ(s.events[2].cell, 2);
  EXPECT_EQ(s.events[2].line, 1);
  // Lines and columns count from 1 and point at the command word. In the first line 'press 0;'
  // fills columns 1 to 8 and 'drag 1;' fills 10 to 16, so 'drag 2' starts at 17.
  EXPECT_EQ(s.events[2].column, 17);
  EXPECT_EQ(s.events[3].line, 2);
  EXPECT_EQ(s.events[3].column, 3);
  EXPECT_DOUBLE_EQ(s.events[5].seconds, 0.5);
  // The words board and none are places without a cell number, held in the same field as special
  // values.
  EXPECT_EQ(s.events[6].cell, GestureEvent::kBoard);
  EXPECT_EQ(s.events[7].cell, GestureEvent::kNothing);
  // Comments, bare semicolons and blank lines make no event, and a script of nothing else is still
  // a success rather than an error.
  const GestureScriptResult blank = ParseGestureScript("  # nothing\n;;\n");
  ASSERT_TRUE(blank);
  EXPECT_TRUE(blank->events.empty());
}

TEST(GestureScript, FormatsBackToTheSameEvents) {
  // Long and odd waits too: a six-digit format turned 123456789.125 into 1.23457e+08.
  const GestureScriptResult parsed = ParseGestureScript(
      "press 3; drag 4; drag board; end; release; wait 0.25; press none; wait 123456789.125; wait 0.1; "
      "wait 1e-7; wait 0; key left; key right; key up; key down; key space; key enter; key back; key h; key r; "
      "key z ctrl; key y ctrl; key z ctrl shift");
  ASSERT_TRUE(parsed) << parsed.error().message;
  const GestureScript& s = *parsed;
  // The comparison is between parsed events rather than texts, so spacing and separators are free
  // to differ. Line and column are left out for the same reason: they follow the layout of the
  // text.
  const GestureScriptResult reparsed = ParseGestureScript(FormatGestureScript(s));
  ASSERT_TRUE(reparsed) << reparsed.error().message;
  const GestureScript& again = *reparsed;
  ASSERT_EQ(again.events.size(), s.events.size());
  EXPECT_EQ(FormatGestureEvent(s.events.back()), "key z ctrl shift");
  for (size_t i = 0; i < s.events.size(); ++i) {
    EXPECT_EQ(again.events[i].kind, s.events[i].kind);
    EXPECT_EQ(again.events[i].cell, s.events[i].cell);
    EXPECT_EQ(again.events[i].key, s.events[i].key) << FormatGestureEvent(s.events[i]);
    EXPECT_TRUE(again.events[i].modifiers == s.events[i].modifiers) << FormatGestureEvent(s.events[i]);
    // Exact equality, not nearness: the formatter must write enough digits for values like 0.1 and
    // 1e-7 to read back as the same double.
    EXPECT_EQ(again.events[i].seconds, s.events[i].seconds) << FormatGestureEvent(s.events[i]);
  }
}

TEST(GestureScript, ViewCommandsParseAndFormatBack) {
  const GestureScriptResult parsed = ParseGestureScript(
      "zoom 2.5; zoom 2 13; pan 40 -20.5; wheel 1 ctrl 13; wheel -2 shift; wheel 3; "
      "wheel 1 ctrl shift alt board; pinch 1.8 13; pinch 0.5");
  ASSERT_TRUE(parsed) << parsed.error().message;
  const GestureScript& s = *parsed;
  ASSERT_EQ(s.events.size(), 9u);
  EXPECT_EQ(s.events[0].kind, K::Zoom);
  EXPECT_EQ(s.events[0].cell, GestureEvent::kBoard) << "the view's centre by default";
  EXPECT_DOUBLE_EQ(s.events[0].value, 2.5);
  EXPECT_EQ(s.events[1].cell, 13);
  EXPECT_EQ(s.events[2].kind, K::Pan);
  EXPECT_DOUBLE_EQ(s.events[2].dy, -20.5);
  EXPECT_EQ(s.events[3].kind, K::Wheel);
  // The flags stand in the order ctrl, shift, alt, as this and the next wheel check show. The
  // place comes after the modifiers, so 13 is the cell and 1 the amount.
  EXPECT_TRUE(s.events[3].modifiers == (eng::Modifiers{true, false, false}));
  EXPECT_EQ(s.events[3].cell, 13);
  EXPECT_TRUE(s.events[4].modifiers == (eng::Modifiers{false, true, false}));
  EXPECT_FALSE(s.events[5].modifiers.any());
  EXPECT_TRUE(s.events[6].modifiers == (eng::Modifiers{true, true, true}));
  EXPECT_EQ(s.events[7].kind, K::Pinch);
  EXPECT_DOUBLE_EQ(s.events[7].value, 1.8);
  const GestureScriptResult reparsed = ParseGestureScript(FormatGestureScript(s));
  ASSERT_TRUE(reparsed) << reparsed.error().message;
  const GestureScript& again = *reparsed;
  ASSERT_EQ(again.events.size(), s.events.size());
  for (size_t i = 0; i < s.events.size(); ++i) {
    const GestureEvent &a = again.events[i], &b = s.events[i];
    EXPECT_TRUE(a.kind == b.kind && a.cell == b.cell && a.value == b.value && a.dx == b.dx && a.dy == b.dy &&
                a.modifiers == b.modifiers)
        << FormatGestureEvent(b);
  }
}

// A script that must be rejected, the 1-based position its error must give, and a fragment its
// message must contain.
struct BadScript {
  const char* text;
  int line, column;
  const char* what;
};

class GestureScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(GestureScriptErrors, NameTheLineAndColumn) {
  const BadScript b = GetParam();
  const GestureScriptResult parsed = ParseGestureScript(b.text);
  ASSERT_FALSE(parsed) << "accepted: " << b.text;
  const GestureScriptError& e = parsed.error();
  EXPECT_EQ(e.line, b.line) << e.message;
  EXPECT_EQ(e.column, b.column) << e.message;
  const std::string prefix = "gesture script " + std::to_string(b.line) + ":" + std::to_string(b.column) + ": ";
  // With start 0, rfind can match only at the beginning, so this tests that the message starts
  // with the position.
  EXPECT_EQ(e.message.rfind(prefix, 0), 0u) << e.message;
  EXPECT_NE(e.message.find(b.what), std::string::npos) << e.message;
}

// A wrong or surplus argument is reported at its own column, a missing one at its command. In 'pan
// 10 up' the error is at 8, where 'up' begins; 'pan 10' lacks its second number and is reported at
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GestureScriptErrors,
    ::testing::Values(BadScript{"press 0; tap 1", 1, 10, "unknown command 'tap'"},
                      BadScript{"press 0\ndrag x", 2, 6, "needs a cell index"}, BadScript{"drag -3", 1, 6, "not '-3'"},
                      BadScript{"press", 1, 1, "needs an argument"}, BadScript{"end 4", 1, 5, "unexpected '4'"},
                      BadScript{"wait soon", 1, 6, "number of seconds"},
                      BadScript{"wait -1", 1, 6, "number of seconds"}, BadScript{"press 1.5", 1, 7, "not '1.5'"},
                      BadScript{"key left; key tab", 1, 15, "not 'tab'"}, BadScript{"key", 1, 1, "needs an argument"},
                      BadScript{"zoom", 1, 1, "needs an argument"}, BadScript{"zoom 0", 1, 6, "zoom level > 0"},
                      BadScript{"zoom 2 none", 1, 8, "a place on the board"}, BadScript{"pan 10", 1, 1, "two numbers"},
                      BadScript{"pan 10 up", 1, 8, "number of pixels"}, BadScript{"pan 1 2 3", 1, 9, "unexpected '3'"},
                      BadScript{"wheel 1 meta", 1, 9, "not 'meta'"},
                      BadScript{"wheel 1 ctrl 4 5", 1, 16, "unexpected '5'"},
                      BadScript{"pinch -2", 1, 7, "spread factor"},
                      BadScript{"key z control", 1, 7, "a modifier is ctrl, shift or alt"}));

TEST_F(BoardTest, ReplayStepsFramesBetweenEventsAndThroughWaits) {
  Make("3::0,1,2");
  // The frame counter belongs to the engine and may have run before this test, so the check uses
  // the difference.
  const long long before = eng::Time::frameCount();
  std::vector<size_t> seen;
  ReplayOptions options;
  options.afterEvent = [&](size_t i) { seen.push_back(i); };
  EXPECT_EQ(
      ReplayGestureText(
          *board, "press 0; drag 1; wait 0.5; end; release", [](double dt) { eng::World::Get().Step(dt); }, options),
      "");
  // Half a second takes 30 frames of 1/60 s; the remaining four come from the other steps of the
  // five-event script.
  EXPECT_EQ(eng::Time::frameCount() - before, 4 + 30);
  // The callback gets the event's index, and the wait, index 2, is reported like the others.
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Flow(1), (std::vector<int>{0, 1}));
}

TEST_F(BoardTest, ReplayOnACellTheBoardLacksIsAnError) {
  Make("3::0,1,2");
  std::vector<size_t> ran;
  ReplayOptions options;
  options.afterEvent = [&](size_t i) { ran.push_back(i); };
  // A 3 x 3 board has cells 0 to 8, so 9 is the first index past the end. Cells are checked as the
  // replay goes: press 0 and drag 1 have taken effect, and drag 2 is not reached, otherwise the
  // flow would hold 2.
  EXPECT_EQ(ReplayGestureText(*board, "press 0; drag 1; drag 9; drag 2", {}, options),
            "gesture on cell 9, but the board has 9 cells");
  EXPECT_EQ(ran, (std::vector<size_t>{0, 1})) << "the replay stops at the bad event";
  EXPECT_EQ(Flow(1), (std::vector<int>{0, 1}));
  // Parse errors come back through the same string as replay errors; an empty string means
  // success.
  EXPECT_EQ(ReplayGestureText(*board, "press 0; tap 1", {}), "gesture script 1:10: unknown command 'tap'");
}

TEST_F(BoardTest, ReplayedPointerSitsOverItsCell) {
  Make("5::0,1,2");
  StepSeconds(0.6);
  const Result<eng::PointerEventData> pointer = GesturePointer(*board, 12);
  ASSERT_TRUE(pointer) << pointer.error();
  const eng::PointerEventData& e = *pointer;
  EXPECT_EQ(e.hitObject.get(), board->cells[12]->object());
  // A raycast from the position itself confirms that the recorded hit and the coordinates agree.
  EXPECT_EQ(eng::EventSystem::Raycast(e.position), board->cells[12]->object());
  EXPECT_EQ(eng::EventSystem::Raycast(GesturePointer(*board, GestureEvent::kBoard)->position),
            board->cells[12]->object())
      << "the board's centre is cell 12 on a 5 x 5 board";
}

}  // namespace
}  // namespace board_test
