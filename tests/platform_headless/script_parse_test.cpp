// The script parser: every command, comments and line endings, and errors with line and column.
#include <gtest/gtest.h>

#include "engine/platform/headless/script.h"

namespace {

using eng::headless::ParseScript;
using Kind = eng::headless::ScriptCommand::Kind;

TEST(ScriptParse, ReadsEveryCommand) {
  // The script opens with a UTF-8 byte order mark and its first line ends in CRLF; neither may end
  // up in a command. Comment and blank lines give no command, so 14 are expected from the whole
  // text.
  auto r = ParseScript(
      "\xEF\xBB\xBF# a run\r\n"
      "seed 42\n"
      "down 540 960   # centre\n"
      "move 10.5 20\n"
      "up 1080 1920\n"
      "\n"
      "drag 0 0 100 200 5\n"
      "key back\nkey space\nkey enter\n"
      "wait 0.25\n"
      "frames 3\n"
      "shot board_1.final-v2\n"
      "\tquit\n"
      "key pagedown\nwheel -2.5\n");
  ASSERT_FALSE(r.error) << r.error->message;
  const auto& c = r.script.commands;
  ASSERT_EQ(c.size(), 14u);
  EXPECT_EQ(c[0].kind, Kind::Seed);
  EXPECT_EQ(c[0].seed, 42u);
  EXPECT_EQ(c[1].kind, Kind::Down);
  EXPECT_EQ(c[1].from, glm::vec2(540, 960));
  EXPECT_EQ(c[1].line, 3);
  EXPECT_EQ(c[2].from, glm::vec2(10.5f, 20));
  EXPECT_EQ(c[3].kind, Kind::Up);
  EXPECT_EQ(c[4].kind, Kind::Drag);
  EXPECT_EQ(c[4].to, glm::vec2(100, 200));
  EXPECT_EQ(c[4].steps, 5);
  EXPECT_EQ(c[4].line, 7);
  EXPECT_EQ(c[5].key, eng::Key::Back);
  EXPECT_EQ(c[6].key, eng::Key::Space);
  EXPECT_EQ(c[7].key, eng::Key::Enter);
  EXPECT_DOUBLE_EQ(c[8].seconds, 0.25);
  EXPECT_EQ(c[9].frames, 3);
  EXPECT_EQ(c[10].name, "board_1.final-v2");
  EXPECT_EQ(c[11].kind, Kind::Quit);
  EXPECT_EQ(c[12].key, eng::Key::PageDown);
  EXPECT_EQ(c[13].kind, Kind::Wheel);
  // A wheel command keeps its notches in `seconds`, the field `wait` uses for its time, so `kind`
  // must be known before the number is read. Negative notches are allowed, negative waits are not.
  EXPECT_DOUBLE_EQ(c[13].seconds, -2.5);
}

TEST(ScriptParse, ZoomingCommandsTakeTheirPointsAndModifiers) {
  auto r = ParseScript(
      "middle 10 20 30 40 3\npinch 540 900 100 250 6\nhover 5 6\nwheel 2 ctrl\nwheel -1 shift alt\nkey z ctrl shift\n"
      "key y ctrl\n");
  ASSERT_FALSE(r.error) << r.error->message;
  const auto& c = r.script.commands;
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[5].key, eng::Key::Z);
  // The three flags are ctrl, shift and alt, in that order: `ctrl shift` gives true, true, false,
  // and `shift alt` further down gives false, true, true.
  EXPECT_TRUE(c[5].modifiers == (eng::Modifiers{true, true, false}));
  EXPECT_EQ(c[6].key, eng::Key::Y);
  EXPECT_TRUE(c[6].modifiers == (eng::Modifiers{true, false, false}));
  EXPECT_EQ(c[0].kind, Kind::Middle);
  EXPECT_EQ(c[0].to, glm::vec2(30, 40));
  EXPECT_EQ(c[0].steps, 3);
  EXPECT_EQ(c[1].kind, Kind::Pinch);
  EXPECT_EQ(c[1].from, glm::vec2(540, 900));
  // The two numbers after the pinch point are the first and second spread, kept in that order; the
  // last number, 6, is the step count.
  EXPECT_EQ(c[1].spread[0], 100.f);
  EXPECT_EQ(c[1].spread[1], 250.f);
  EXPECT_EQ(c[2].kind, Kind::Hover);
  EXPECT_TRUE(c[3].modifiers == (eng::Modifiers{true, false, false}));
  EXPECT_TRUE(c[4].modifiers == (eng::Modifiers{false, true, true}));
  EXPECT_DOUBLE_EQ(c[4].seconds, -1);
}

TEST(ScriptParse, TypingCommandsCarryTheirTextAndKeys) {
  auto r = ParseScript("type 10408-AJN8Z-4PWP\nkey backspace\nkey paste\n");
  ASSERT_FALSE(r.error) << r.error->message;
  const auto& c = r.script.commands;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].kind, Kind::Type);
  // The text to type shares `name` with the screenshot name of `shot`, and keeps its capitals and
  // dashes as written.
  EXPECT_EQ(c[0].name, "10408-AJN8Z-4PWP");
  EXPECT_EQ(c[1].key, eng::Key::Backspace);
  EXPECT_EQ(c[2].key, eng::Key::Paste);
}

TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  // The last text indents a comment and ends without a newline. Having nothing to run is a valid
  // result, not an error.
  for (const char* text : {"", "\n\n", "# nothing\n   # still nothing"}) {
    auto r = ParseScript(text);
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.script.commands.empty());
  }
}

TEST(ScriptParse, SeedTakesTheFullUnsignedRange) {
  // This is 2^64-1. Reading it by way of a double would round it up to 2^64, so the exact
  // comparison also guards the way the number is parsed.
  auto r = ParseScript("seed 18446744073709551615");
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.script.commands[0].seed, UINT64_MAX);
}

// Line and column count from 1, and `says` is a part of the message. A bad word is reported at its
// first character, a missing one just after the last word read: `down 1` is six characters long,
// so the missing y is at column 7.
struct BadCase {
  const char* text;
  int line, column;
  const char* says;
};

TEST(ScriptParse, ErrorsNameLineAndColumn) {
  // Commands are case-sensitive, and indentation counts towards the column, so `  Down` fails at
  // column 3. A trailing comment supplies no arguments. 1e400 is too large for a double and nan is
  // no usable position, so both are refused as numbers. In the CRLF case the carriage return must
  // not pass for the missing argument of `wait`.
  const BadCase cases[] = {
      {"jump 1 2", 1, 1, "unknown command 'jump'"},
      {"frames 1\n  Down 1 2", 2, 3, "unknown command 'Down'"},
      {"down 1", 1, 7, "missing y"},
      {"down", 1, 5, "missing x"},
      {"down 1 # y is in the comment 2", 1, 7, "missing y"},
      {"down 1 2 3", 1, 10, "unexpected '3'"},
      {"move abc 2", 1, 6, "x must be a number"},
      {"move 1e400 2", 1, 6, "x must be a number"},
      {"move nan 2", 1, 6, "x must be a number"},
      {"up 1081 5", 1, 4, "x must be within 0..1080"},
      {"up 5 -1", 1, 6, "y must be within 0..1920"},
      {"drag 0 0 10 10", 1, 15, "missing steps"},
      {"drag 0 0 10 10 0", 1, 16, "steps must be within 1..10000"},
      {"drag 0 0 10 10 2.5", 1, 16, "steps must be a whole number"},
      {"key menu", 1, 5, "unknown key 'menu'"},
      {"wheel x", 1, 7, "wheel notches"},
      {"wheel 1 meta", 1, 9, "unknown modifier 'meta'"},
      {"pinch 10 10 0 50 2", 1, 13, "first spread must be within"},
      {"pinch 10 10 50 50", 1, 18, "missing steps"},
      {"middle 0 0 10 10 0", 1, 18, "steps must be within"},
      {"key", 1, 4, "missing key name"},
      {"type", 1, 5, "missing text to type"},
      {"wait -1", 1, 6, "seconds must be within 0..3600"},
      {"wait soon", 1, 6, "seconds must be a number"},
      {"frames 1.5", 1, 8, "frame count must be a whole number"},
      {"frames -2", 1, 8, "frame count must be within 0..216000"},
      {"seed 18446744073709551616", 1, 6, "seed must be within"},
      {"shot", 1, 5, "missing screenshot name"},
      {"shot ../escape", 1, 6, "screenshot name '../escape' may use only"},
      {"shot a/b", 1, 6, "may use only"},
      {"shot .hidden", 1, 6, "not start with '.'"},
      {"quit now", 1, 6, "unexpected 'now'"},
      {"frames 1\r\nwait\r\n", 2, 5, "missing seconds"},
  };
  for (const auto& c : cases) {
    auto r = ParseScript(c.text);
    // This has to stop the test on failure, because the next lines read through the optional
    // error.
    ASSERT_TRUE(r.error) << c.text;
    EXPECT_EQ(r.error->line, c.line) << c.text;
    EXPECT_EQ(r.error->column, c.column) << c.text;
    EXPECT_NE(r.error->message.find(c.says), std::string::npos) << c.text << " -> " << r.error->message;
    // Good lines before the bad one are dropped as well: `frames 1` followed by `Down 1 2` leaves
    // no commands at all.
    EXPECT_TRUE(r.script.commands.empty()) << "a bad script runs nothing: " << c.text;
  }
}

TEST(ScriptParse, ErrorFormatIsFileLineColumn) {
  auto r = ParseScript("frames 1\nfly");
  ASSERT_TRUE(r.error);
  // The parser is given only the text, so the caller supplies the file name when the error is
  // formatted.
  EXPECT_EQ(r.error->Format("run.txt"), "run.txt:2:1: unknown command 'fly'");
}

}  // namespace
