// Reading plain grids and stage texts: results, and errors that say where.
#include <gtest/gtest.h>

#include "model/stage_data.h"
#include "grid_text.h"
#include "stage_text.h"

namespace stagegen {
namespace {

// Checks the plain-grid reader, the stage-text reader and writer, and the shape check on parsed
// stages. The readers return a variant that holds either the parsed value or a TextError, so the
// tests establish which one is held before they call std::get, which throws on the wrong
// alternative. The stage tests send the same strings through ParseStageText as well, so its
// results serve as the expected ones. Error tests compare positions and fragments of messages, not
// whole messages.
TEST(GridText, ReadsPairsInReadingOrder) {
  // A CRLF, trailing blanks and empty last lines are mixed in, and the board must still come out
  // as 3 by 3.
  const auto read = ReadGrid("B.A\r\n..B\nA..  \n\n");
  ASSERT_TRUE(std::holds_alternative<Puzzle>(read));
  const Puzzle& p = std::get<Puzzle>(read);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 3);
  ASSERT_EQ(p.Pairs(), 2);
  // Cells are numbered row * width + column, so the second B, in row 1 and column 2, is 1 * 3 + 2
  // = 5. Pairs follow first appearance, not the alphabet.
  EXPECT_EQ(p.ends[0], (std::array<int, 2>{0, 5}));  // B comes first
  EXPECT_EQ(p.ends[1], (std::array<int, 2>{2, 6}));
}

// Line and column count from 1, and says is a fragment that the message must contain.
struct BadGrid {
  const char* text;
  int line, column;
  const char* says;
};

class GridErrors : public testing::TestWithParam<BadGrid> {};

TEST_P(GridErrors, NameLineAndColumn) {
  const BadGrid& c = GetParam();
  const auto read = ReadGrid(c.text);
  ASSERT_TRUE(std::holds_alternative<TextError>(read));
  const TextError& e = std::get<TextError>(read);
  EXPECT_EQ(e.line, c.line);
  EXPECT_EQ(e.column, c.column);
  EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
  // With a start position of 0, rfind can match only at the very beginning, so this tests the
  // prefix, for example "f.txt:2:3: ".
  EXPECT_EQ(e.Format("f.txt").rfind("f.txt:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ", 0), 0u);
}

// A short row is reported one past its last cell, so two cells give column 3. A letter used too
// often is reported at its third use, and an unpaired one at its only cell. A blank row in the
// middle is an error, unlike blank lines at the end.
INSTANTIATE_TEST_SUITE_P(Cases, GridErrors,
                         testing::Values(BadGrid{"", 1, 1, "empty"}, BadGrid{"A.A\n.#.\n", 2, 2, "'#'"},
                                         BadGrid{"A.A\n..\n", 2, 3, "2 cells"},
                                         BadGrid{"A.\n.A\nA.\n", 3, 1, "more than twice"},
                                         BadGrid{"AB\nA.\n", 1, 2, "only once"},
                                         BadGrid{"A.A\n\n...\n", 2, 1, "0 cells"}));

TEST(StageText, WritesOneLinePerPairAndReadsBack) {
  const Solution s{{{0, 1, 2}, {3, 4, 5, 8, 7, 6}}};
  const std::string text = FormatStage(3, s);
  EXPECT_EQ(text, "3,v1::0,1,2;3,4,5,8,7,6\n");
  // The written text goes through both parsers, so a format change that either cannot read fails
  // here.
  const StageDataResult game = ParseStageText(text, "Stage/stage_1");
  ASSERT_TRUE(game) << game.error();
  EXPECT_EQ(game->boardSize, 3);
  EXPECT_EQ(game->lines, (std::vector<std::vector<int32_t>>{{0, 1, 2}, {3, 4, 5, 8, 7, 6}}));
  const auto mine = ReadStageText(text);
  ASSERT_TRUE(std::holds_alternative<StageText>(mine));
  EXPECT_EQ(std::get<StageText>(mine).lines, s.paths);
}

// Our reader must accept and reject exactly what the game's loader does.
TEST(StageText, AgreesWithTheGamesLoader) {
  // No expected outcome is listed, because the loader's own result decides. The entries vary
  // header fields, empty items, blanks, line ends, signs and a number too large for int32_t.
  const char* texts[] = {"3::0,1,2;3,4,5,8,7,6",
                         "5,5::0,1,2",
                         "5,0,1,4::0,1,2",
                         "4::0,1;;2,3;",
                         "4::0,1;2,3;\n",
                         "4::0,1;2,3\n",
                         " 4 :: 0 , 1 ; 2 , 3 ",
                         "4::0,1::junk",
                         "4::0,1::\n",
                         "\xEF\xBB\xBF"
                         "4::0,1;2,3;\r\n",
                         "::0,1",
                         "4",
                         "4::0,x",
                         "4:0,1",
                         "+4::-0,+1",
                         "4::0,1,",
                         "4::99999999999",
                         "x::0,1",
                         "4::",
                         "4::;;",
                         "4::0,1 2"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const StageDataResult parsed = ParseStageText(t, "Stage/stage_1");
    const bool game_ok = parsed.ok();
    // A failed parse is never dereferenced; an empty StageData takes its place.
    const StageData game = game_ok ? *parsed : StageData{};
    const auto mine = ReadStageText(t);
    // Our reader also rejects boards the game could not build (N < 1, cells off the board).
    const bool buildable = game_ok && game.boardSize >= 1;
    // If our reader accepts, the loader must have accepted too, with the same size and the same
    // cells line by line.
    if (std::holds_alternative<StageText>(mine)) {
      ASSERT_TRUE(game_ok);
      const StageText& st = std::get<StageText>(mine);
      EXPECT_EQ(st.size, game.boardSize);
      ASSERT_EQ(st.lines.size(), game.lines.size());
      for (size_t k = 0; k < st.lines.size(); ++k)
        EXPECT_EQ(std::vector<int32_t>(st.lines[k].begin(), st.lines[k].end()), game.lines[k]);
    } else if (buildable) {
      // A rejection of a buildable board is allowed only when some cell lies outside 0 to N * N -
      // 1, which is 0 to 15 for size 4.
      bool on_board = true;
      for (const auto& line : game.lines)
        for (int32_t c : line) on_board = on_board && c >= 0 && c < game.boardSize * game.boardSize;
      EXPECT_FALSE(on_board) << std::get<TextError>(mine).message;
    }
  }
}

// What common editors save (a byte-order mark, a line break after a final ';')
// reads as the stage; errors never carry the file's control characters.
TEST(StageText, EditorExtrasAndControlCharacters) {
  // The byte-order mark is a separate literal because a \x escape takes in every hex digit that
  // follows, and the 3 would become part of it.
  for (const char* t : {"\xEF\xBB\xBF"
                        "3::0,1,2;3,4,5,8,7,6",
                        "3::0,1,2;3,4,5,8,7,6;\n", "3::0,1,2;3,4,5,8,7,6;\r\n",
                        "\xEF\xBB\xBF"
                        "3::0,1,2;3,4,5,8,7,6;\r\n"}) {
    const auto read = ReadStageText(t);
    ASSERT_TRUE(std::holds_alternative<StageText>(read)) << std::get<TextError>(read).message;
    // The final ';' must not add an empty third line.
    EXPECT_EQ(std::get<StageText>(read).lines.size(), 2u);
  }
  // The expected fragments hold a written-out backslash escape, not the raw byte. Line breaks
  // inside an entry belong to it and do not split it.
  const std::pair<const char*, const char*> bad[] = {
      {"3::0,1,2::3,4", "text after a second '::'"},
      {"3::0,\x1b[2J1,2", "'\\x1b[2J1' is not an integer"},
      {"3::0,1\n\n2", "'1\\x0a\\x0a2' is not an integer"},
  };
  for (const auto& [text, says] : bad) {
    const auto read = ReadStageText(text);
    ASSERT_TRUE(std::holds_alternative<TextError>(read)) << text;
    const std::string& message = std::get<TextError>(read).message;
    EXPECT_NE(message.find(says), std::string::npos) << message;
    // The cast matters where char is signed: bytes from 0x80 up would turn negative and fail the
    // comparison.
    for (char c : message) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << message;
  }
  EXPECT_TRUE(
      std::holds_alternative<Puzzle>(ReadGrid("\xEF\xBB\xBF"
                                              "A.A\n")));
  // Joined into one literal, \x07A would be the single character 0x7A, so the split keeps the
  // control character apart from the A.
  const auto grid = ReadGrid(
      "A\x07"
      "A\n");
  ASSERT_TRUE(std::holds_alternative<TextError>(grid));
  EXPECT_NE(std::get<TextError>(grid).message.find("'\\x07'"), std::string::npos);
}

TEST(StageText, ErrorsPointAtTheBadEntry) {
  const auto read = ReadStageText("5,v1::0,1,2;\n3,x,5\n");
  ASSERT_TRUE(std::holds_alternative<TextError>(read));
  const TextError& e = std::get<TextError>(read);
  EXPECT_EQ(e.line, 2);
  EXPECT_EQ(e.column, 3);
  // A board of size 2 has cells 0 to 3, so 4 is off the board, and it is the eighth character of
  // the text.
  const auto off = ReadStageText("2::0,1,4");
  ASSERT_TRUE(std::holds_alternative<TextError>(off));
  EXPECT_EQ(std::get<TextError>(off).column, 8);
}

TEST(StageText, ShapeRules) {
  struct Shape {
    StageText stage;
    const char* says;  // empty: passes
  };
  // The fifth case steps from 5 to 6, which are consecutive numbers but sit at opposite ends of
  // two rows on a board of width 3. The last case has sound lines but exceeds the limit of 2
  // passed to CheckStageShape.
  const Shape cases[] = {
      {{3, {{0, 1, 2}, {3, 4, 5, 8, 7, 6}}, {}}, ""},
      {{3, {{0, 1}, {2, 5, 4, 3, 6, 7, 8}}, {}}, "fewer than three"},
      {{3, {{0, 1, 2}, {3, 4, 5, 8, 7}}, {}}, "on no line"},
      {{3, {{0, 1, 2}, {2, 5, 4, 3, 6, 7, 8}}, {}}, "on lines 1 and 2"},
      {{3, {{0, 1, 2}, {3, 4, 5, 6, 7, 8}}, {}}, "not neighbours"},
      {{3, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}, {}}, "more than the 2"},
  };
  for (const auto& c : cases) {
    const std::string why = CheckStageShape(c.stage, 2);
    // An empty expectation needs its own branch, since find("") succeeds on any message.
    if (*c.says == 0) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
  }
}

}  // namespace
}  // namespace stagegen
