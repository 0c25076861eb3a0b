// Gesture scripts: parsing, errors that name their position, formatting back, replay through frames.
#include "board_fixture.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"

namespace board_test {
namespace {

using K = GestureEvent::Kind;

TEST(GestureScript, ParsesCommandsSeparatedBySemicolonsAndLines) {
  const GestureScript s =
      ParseGestureScript("press 0; drag 1;drag 2\n  end ; release # done\n\nwait 0.5\npress board; drag none");
  ASSERT_EQ(s.events.size(), 8u);
  const K kinds[] = {K::Press, K::Drag, K::Drag, K::End, K::Release, K::Wait, K::Press, K::Drag};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(s.events[i].kind, kinds[i]) << i;
  EXPECT_EQ(s.events[2].cell, 2);
  EXPECT_EQ(s.events[2].line, 1);
  EXPECT_EQ(s.events[2].column, 17);
  EXPECT_EQ(s.events[3].line, 2);
  EXPECT_EQ(s.events[3].column, 3);
  EXPECT_DOUBLE_EQ(s.events[5].seconds, 0.5);
  EXPECT_EQ(s.events[6].cell, GestureEvent::kBoard);
  EXPECT_EQ(s.events[7].cell, GestureEvent::kNothing);
  EXPECT_TRUE(ParseGestureScript("  # nothing\n;;\n").events.empty());
}

TEST(GestureScript, FormatsBackToTheSameEvents) {
  // Long and odd waits too: a six-digit format turned 123456789.125 into 1.23457e+08.
  const GestureScript s = ParseGestureScript(
      "press 3; drag 4; drag board; end; release; wait 0.25; press none; wait 123456789.125; wait 0.1; "
      "wait 1e-7; wait 0; key left; key right; key up; key down; key space; key enter; key back; key h; key r");
  const GestureScript again = ParseGestureScript(FormatGestureScript(s));
  ASSERT_EQ(again.events.size(), s.events.size());
  for (size_t i = 0; i < s.events.size(); ++i) {
    EXPECT_EQ(again.events[i].kind, s.events[i].kind);
    EXPECT_EQ(again.events[i].cell, s.events[i].cell);
    EXPECT_EQ(again.events[i].key, s.events[i].key) << FormatGestureEvent(s.events[i]);
    EXPECT_EQ(again.events[i].seconds, s.events[i].seconds) << FormatGestureEvent(s.events[i]);
  }
}

struct BadScript {
  const char* text;
  int line, column;
  const char* what;
};

class GestureScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(GestureScriptErrors, NameTheLineAndColumn) {
  const BadScript b = GetParam();
  try {
    ParseGestureScript(b.text);
    FAIL() << "accepted: " << b.text;
  } catch (const GestureScriptError& e) {
    EXPECT_EQ(e.line, b.line) << e.what();
    EXPECT_EQ(e.column, b.column) << e.what();
    const std::string prefix = "gesture script " + std::to_string(b.line) + ":" + std::to_string(b.column) + ": ";
    EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find(b.what), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GestureScriptErrors,
    ::testing::Values(BadScript{"press 0; tap 1", 1, 10, "unknown command 'tap'"},
                      BadScript{"press 0\ndrag x", 2, 6, "needs a cell index"}, BadScript{"drag -3", 1, 6, "not '-3'"},
                      BadScript{"press", 1, 1, "needs an argument"}, BadScript{"end 4", 1, 5, "unexpected '4'"},
                      BadScript{"wait soon", 1, 6, "number of seconds"},
                      BadScript{"wait -1", 1, 6, "number of seconds"}, BadScript{"press 1.5", 1, 7, "not '1.5'"},
                      BadScript{"key left; key tab", 1, 15, "not 'tab'"}, BadScript{"key", 1, 1, "needs an argument"}));

TEST_F(BoardTest, ReplayStepsFramesBetweenEventsAndThroughWaits) {
  Make("3::0,1,2");
  const long long before = eng::Time::frameCount();
  std::vector<size_t> seen;
  ReplayOptions options;
  options.afterEvent = [&](size_t i) { seen.push_back(i); };
  ReplayGestures(
      *board, ParseGestureScript("press 0; drag 1; wait 0.5; end; release"),
      [](double dt) { eng::World::Get().Step(dt); }, options);
  EXPECT_EQ(eng::Time::frameCount() - before, 4 + 30);
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Flow(1), (std::vector<int>{0, 1}));
}

TEST_F(BoardTest, ReplayOnACellTheBoardLacksIsAnError) {
  Make("3::0,1,2");
  EXPECT_THROW(ReplayGestures(*board, ParseGestureScript("press 9"), {}), std::out_of_range);
}

TEST_F(BoardTest, ReplayedPointerSitsOverItsCell) {
  Make("5::0,1,2");
  StepSeconds(0.6);
  const eng::PointerEventData e = GesturePointer(*board, 12);
  EXPECT_EQ(e.hitObject.get(), board->cells[12]->object());
  EXPECT_EQ(eng::EventSystem::Raycast(e.position), board->cells[12]->object());
  EXPECT_EQ(eng::EventSystem::Raycast(GesturePointer(*board, GestureEvent::kBoard).position),
            board->cells[12]->object())
      << "the board's centre is cell 12 on a 5 x 5 board";
}

}  // namespace
}  // namespace board_test
