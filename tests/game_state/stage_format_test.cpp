// The stage text format, as one table of texts and what they must give.
#include <gtest/gtest.h>

#include "model/stage_data.h"

namespace {

using Lines = std::vector<std::vector<int32_t>>;

// Runs stage text through the parser, the playability check and the writer, mostly as rows of a
// table. A text is first split into a board size and lines of cell numbers, which gives either
// data or a message opening with the resource name. The playability check then takes that parsed
// data and returns a message, empty when the stage can be played. The writer is tested as the
// reverse of the parser, and the neighbour rule that joins cells is tested by itself at the row
// ends.
struct FormatCase {
  const char* name;
  const char* text;
  bool ok;
  // The expected size and lines are compared just for accepted rows, so refused rows carry 0 and
  // an empty list.
  int32_t n;
  Lines lines;
};

// The first entry of the header is the board size and further entries are ignored. Empty pieces
// between separators are dropped, so in "::4::0,,1" the 4 is still the header. A piece holding a
// bare line break is accepted at the end of the text but refused between two lines. The byte-order
// mark is a literal of its own because a hex escape would otherwise take in the 4 after it.
const FormatCase kCases[] = {
    {"example", "3::0,1,2;3,4,5,8,7,6", true, 3, {{0, 1, 2}, {3, 4, 5, 8, 7, 6}}},
    {"extra header entries", "5,5::0,1;2,3", true, 5, {{0, 1}, {2, 3}}},
    {"longer header", "5,0,1,4::0,1", true, 5, {{0, 1}}},
    {"empty lines dropped", "4::0,1;;2,3;", true, 4, {{0, 1}, {2, 3}}},
    {"doubled separators", "::4::0,,1", true, 4, {{0, 1}}},
    {"spaces and signs", " 4 ::+0, 1 ,-2\n", true, 4, {{0, 1, -2}}},
    {"newline after last number", "3::0,1,2;3,4,5,8,7,6\n", true, 3, {{0, 1, 2}, {3, 4, 5, 8, 7, 6}}},
    // Saved by common editors: a byte-order mark, a final ';' before the line break, CRLF.
    {"byte-order mark", "\xEF\xBB\xBF" "4::0,1;2,3", true, 4, {{0, 1}, {2, 3}}},
    {"newline after final separator", "4::0,1;2,3;\n", true, 4, {{0, 1}, {2, 3}}},
    {"crlf after final separator", "4::0,1;2,3;\r\n", true, 4, {{0, 1}, {2, 3}}},
    {"blank third piece", "4::0,1;2,3::\n", true, 4, {{0, 1}, {2, 3}}},
    {"third piece refused", "4::0,1;2,3::junk;;x", false, 0, {}},
    {"blank line between lines", "4::0,1;\n;2,3", false, 0, {}},
    {"no second piece", "4", false, 0, {}},
    {"only a header", "4::", false, 0, {}},
    {"empty header", ",::0,1", false, 0, {}},
    {"not a number", "4::0,a", false, 0, {}},
    {"digits then junk", "4::0,1x", false, 0, {}},
    {"lone sign", "4::0,-", false, 0, {}},
    {"header not a number", "x::0,1", false, 0, {}},
    {"out of range", "4::0,99999999999", false, 0, {}},
    {"empty text", "", false, 0, {}},
};

TEST(StageFormat, Table) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const StageDataResult d = ParseStageText(c.text, "Stage/test");
    // A mismatch ends the test here, since the lines below would read data from a refused result
    // or an error from an accepted one.
    ASSERT_EQ(d.ok(), c.ok) << (d ? "accepted" : d.error());
    if (c.ok) {
      EXPECT_EQ(d->boardSize, c.n);
      EXPECT_EQ(d->lines, c.lines);
      // The text holds no stage number, so the parser leaves 0 and the loader fills it in.
      EXPECT_EQ(d->stage, 0);
    } else {
      // Searching backwards from position 0 can match just at the start, which makes this a test
      // for the prefix.
      EXPECT_EQ(d.error().rfind("stage 'Stage/test': ", 0), 0u) << d.error();
    }
  }
}

TEST(StageFormat, ErrorNamesResourceAndFault) {
  const StageDataResult d = ParseStageText("4::0,1;2,oops", "Stage/stage_12");
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "stage 'Stage/stage_12': line 2: 'oops' is not an integer");
}

// What the loaders ask of a stage before it is played.
struct PlayableCase {
  const char* name;
  const char* text;
  bool ok;
  const char* fault;  // part of the message when refused
};

// Cells are numbered row by row from 0. On a board 3 wide, 3,4,5,8,7,6 runs right along the middle
// row, down one cell and back left. Cells 2 and 3 follow each other in number but sit in different
// rows, so that step is refused.
const PlayableCase kPlayable[] = {
    {"example", "3::0,1,2;3,4,5,8,7,6", true, ""},
    {"cut after a separator", "3::0,1,2;3,4,5,8,7,6;", true, ""},
    {"cut leaving a jump", "3::0,1,2;3,4,5,8,7,6,1", false, "cell 1 is already on line 1"},
    {"cut mid-number", "4::0,1,2,3;4,5,6,7;8,9,1", false, "line 3: cell 1 is already on line 1"},
    {"jump to a free cell", "4::0,1,2,3;4,5,6,7;8,9,14", false, "cells 9 and 14 are not neighbours"},
    {"cut to one cell", "3::0,1,2;3", false, "line 2 has one cell"},
    {"step across the row end", "3::2,3", false, "cells 2 and 3 are not neighbours"},
    {"diagonal step", "3::0,4", false, "not neighbours"},
    {"cell on two lines", "3::0,1,2;2,5", false, "cell 2 is already on line 1"},
    {"same ends", "3::0,1,4,3,0", false, "cell 0 is already on line 1"},
    {"negative cell", "4::0,1,-2", false, "cell -2 is off the 4 x 4 board"},
    {"cell off the board", "3::7,8,9", false, "cell 9 is off"},
    {"board of one cell", "1::0,0", false, "board size 1"},
    {"board too large", "65::0,1", false, "board size 65"},
};

TEST(StageFormat, PlayableTable) {
  for (const auto& c : kPlayable) {
    SCOPED_TRACE(c.name);
    const StageDataResult d = ParseStageText(c.text, "Stage/stage_8");
    // Each text in this table must parse, even the refused ones, because their faults lie in the
    // path and not in the format.
    ASSERT_TRUE(d) << d.error();
    const std::string fault = CheckPlayableStage(*d, "Stage/stage_8");
    if (c.ok) {
      EXPECT_EQ(fault, "");
      continue;
    }
    EXPECT_EQ(fault.rfind("stage 'Stage/stage_8': ", 0), 0u) << fault;
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    // The combined call must refuse with the very message that the two separate steps give.
    const StageDataResult both = ParsePlayableStage(c.text, "Stage/stage_8");
    ASSERT_FALSE(both);
    EXPECT_EQ(both.error(), fault);
  }
}

TEST(StageFormat, ErrorsShowNoRawControlCharacters) {
  // Each text puts a control character inside a piece that is refused, so the message has to quote
  // it in some printable form. "bell" is a separate literal because its b and e are hex digits and
  // would join the escape before them.
  const char* texts[] = {"4::0,1;2,\x1b[2Jx\n", "4::0,1\r\nxx", "4::0,1::\x07" "bell", "\x01::0,1"};
  for (const char* text : texts) {
    const StageDataResult d = ParseStageText(text, "Stage/stage_3");
    ASSERT_FALSE(d) << "accepted: " << text;
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20 without
    // the cast.
    for (char c : d.error()) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << d.error();
  }
}

TEST(StageFormat, TheWriterWritesWhatTheParserReads) {
  const Lines lines{{0, 1, 2}, {3, 4, 5, 8, 7, 6}};
  EXPECT_EQ(FormatStageText(3, lines), "3::0,1,2;3,4,5,8,7,6");
  // The extra argument lands in the header behind the size, where the parser skips it, so both
  // forms read back alike.
  EXPECT_EQ(FormatStageText(3, lines, "v1"), "3,v1::0,1,2;3,4,5,8,7,6");
  for (const char* tail : {"", "v1"}) {
    const StageDataResult d = ParseStageText(FormatStageText(3, lines, tail), "Stage/test");
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ(d->boardSize, 3);
    EXPECT_EQ(d->lines, lines);
  }
}

TEST(StageFormat, NeighboursShareAnEdgeAndNeverWrapARow) {
  // On a board 4 wide: 3 and 4 sit at the ends of two rows; 5 is below 1.
  EXPECT_TRUE(AreNeighbours(1, 2, 4) && AreNeighbours(2, 1, 4) && AreNeighbours(1, 5, 4) && AreNeighbours(5, 1, 4));
  // 3 and 4 differ by one across a row end, 0 and 5 touch at a corner, and 1 and 3 have a cell
  // between them.
  EXPECT_FALSE(AreNeighbours(3, 4, 4) || AreNeighbours(4, 3, 4) || AreNeighbours(0, 5, 4) || AreNeighbours(1, 3, 4));
  EXPECT_FALSE(AreNeighbours(2, 2, 4));
}

TEST(StageFormat, ResourceNames) {
  EXPECT_EQ(StageResourceName(7), "Stage/stage_7");
  EXPECT_EQ(StageResourceName(120), "Stage/stage_120");
}

}  // namespace
