// Board codes: every pack stage round-trips; each kind of bad code is refused with its own message.
#include "model/board_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// A file that can't be opened or parsed comes back as a default StageData, not as a failure, so
// callers check the result: the round trip asserts on boardSize, the typo sweep on the code not
// being empty.
StageData PackStage(int n) {
  std::ifstream in(std::string(TETHER_SOURCE_DIR) + "/assets/Stage/stage_" + std::to_string(n) + ".txt");
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = ParseStageText(text.str(), StageResourceName(n));
  return parsed ? *parsed : StageData{};
}

// A board whose code is spelt out below: 5 x 5, pairs (0, 24) and (4, 20).
CodeBoard Corners() { return {5, {{0, 24}, {4, 20}}}; }

TEST(BoardCode, EveryPackStageRoundTrips) {
  size_t longest = 0;
  for (int n = 1; n <= 900; ++n) {
    const StageData stage = PackStage(n);
    ASSERT_GT(stage.boardSize, 0) << "stage " << n;
    const CodeBoard board = board_code::FromStage(stage);
    const std::string code = board_code::Encode(board);
    // Encode reports a refusal only as an empty string; CheckBoard is asked again here to put the
    // reason in the failure message.
    ASSERT_FALSE(code.empty()) << "stage " << n << ": " << board_code::CheckBoard(board);
    auto back = board_code::Decode(code);
    ASSERT_TRUE(back.ok()) << "stage " << n << ": " << board_code::Message(back.error());
    EXPECT_EQ(*back, board) << "stage " << n;
    longest = std::max(longest, code.size());
  }
  EXPECT_LE(longest, 72u);  // 14 x 14 with 16 pairs, dashes included
}

TEST(BoardCode, TypedAnyWayReadsTheSame) {
  const std::string code = board_code::Encode(Corners());
  std::string lower;
  // Dashes become spaces and letters lower case, so this one string covers both the separator and
  // the case rule.
  for (char c : code) lower += static_cast<char>(c == '-' ? ' ' : std::tolower(static_cast<unsigned char>(c)));
  std::string lookalike;
  // O typed for 0 and l for 1 must be read as the digits. This works only because neither letter
  // is a symbol of its own, which the alphabet check at the end confirms.
  for (char c : code) lookalike += c == '0' ? 'O' : c == '1' ? 'l' : c;
  for (const std::string& typed : {code, lower, lookalike, "  " + code + "\n"}) {
    auto r = board_code::Decode(typed);
    ASSERT_TRUE(r.ok()) << typed << ": " << board_code::Message(r.error());
    EXPECT_EQ(*r, Corners());
    EXPECT_EQ(board_code::Canonical(typed), board_code::Canonical(code));
  }
  // The alphabet is link-safe and free of look-alikes.
  for (char c : code) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-');
  for (char c : std::string("ILOU")) EXPECT_EQ(board_code::kAlphabet.find(c), std::string_view::npos);
}

TEST(BoardCode, EveryMistypedSymbolAndEverySwapIsCaught) {
  // The canonical form has no separators, so each index below is a symbol that carries data or
  // check; swapping a symbol with a dash would leave the board unchanged.
  const std::string code = board_code::Canonical(board_code::Encode(board_code::FromStage(PackStage(450))));
  ASSERT_FALSE(code.empty());
  for (size_t i = 0; i < code.size(); ++i)
    for (char c : board_code::kAlphabet) {
      if (c == code[i]) continue;
      std::string typo = code;
      typo[i] = c;
      EXPECT_FALSE(board_code::Decode(typo).ok()) << "symbol " << i << " as " << c;
    }
  for (size_t i = 0; i + 1 < code.size(); ++i) {
    // Swapping two equal neighbours gives the same code back, which rightly decodes.
    if (code[i] == code[i + 1]) continue;
    std::string swapped = code;
    std::swap(swapped[i], swapped[i + 1]);
    EXPECT_FALSE(board_code::Decode(swapped).ok()) << "swap at " << i;
  }
}

// Symbols of a version-1 header and cells, for codes that pass the check and still describe no board.
std::vector<int> Fields(int version, int sizeField, int pairField, const std::vector<int>& cells, int cellBits) {
  // The version takes a whole symbol; everything after it is one bit stream cut into 5-bit
  // symbols. The size field holds size minus 5 and the pair field holds pairs minus 2, so 0 and 0
  // mean a 5 x 5 board with 2 pairs.
  std::vector<int> s{version};
  int fill = 0;
  auto put = [&](int v, int bits) {
    // Highest bit first, and a value may straddle two symbols. Fields(1, 0, 0, {0, 24, 4, 20}, 5)
    // puts 29 bits after the version and gives {1, 0, 0, 1, 16, 9, 8}; the last symbol's unused
    // low bit stays 0.
    for (int b = bits - 1; b >= 0; --b) {
      if (fill == 0) s.push_back(0);
      s.back() |= ((v >> b) & 1) << (4 - fill);
      fill = (fill + 1) % 5;
    }
  };
  put(sizeField, 5);
  put(pairField, 4);
  for (int c : cells) put(c, cellBits);
  return s;
}

TEST(BoardCode, BadCodesAreRefusedWithTheirReason) {
  const std::string good = board_code::Canonical(board_code::Encode(Corners()));
  std::string typo = good;
  // Picks a letter that differs from the one already there, so the code keeps its length and valid
  // symbols and only the check can refuse it.
  typo[3] = typo[3] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string text;
    board_code::Fault fault;
    const char* says;
  };
  // Positions in messages count from 1, and the two-byte Ж counts as one character. The WithCheck
  // rows carry a matching check and as many cells as their header announces, so the fault named is
  // the one left to find: size field 25 is size 30, pair field 15 with 34 cells is 17 pairs.
  const std::vector<Case> cases = {
      {"empty", " - ", board_code::Fault::kEmpty, "empty"},
      {"wrong character", good.substr(0, 4) + "U" + good.substr(5), board_code::Fault::kCharacter, "'U' at character 5"},
      {"punctuation", good + "!", board_code::Fault::kCharacter, "'!'"},
      {"not latin", "1Ж", board_code::Fault::kCharacter, "'Ж' at character 2"},
      {"control character", std::string("12\x01"), board_code::Fault::kCharacter, "\\x01"},
      {"too short", "1AB", board_code::Fault::kTooShort, "too short"},
      {"truncated", good.substr(0, good.size() - 2), board_code::Fault::kTruncated, "cut short"},
      {"too long", good + "7", board_code::Fault::kTooLong, "too long"},
      {"checksum", typo, board_code::Fault::kChecksum, "mistyped"},
      {"version", board_code::WithCheck(Fields(2, 0, 0, {0, 24, 4, 20}, 5)), board_code::Fault::kVersion,
       "version 2"},
      {"size", board_code::WithCheck(Fields(1, 25, 0, std::vector<int>(4, 1), 10)), board_code::Fault::kSize,
       "size 30"},
      {"pairs", board_code::WithCheck(Fields(1, 0, 15, std::vector<int>(34, 0), 5)), board_code::Fault::kPairs,
       "17 pairs"},
      {"off the board", board_code::WithCheck(Fields(1, 0, 0, {0, 25, 4, 20}, 5)), board_code::Fault::kOffBoard,
       "cell 25"},
      {"two ends on one cell", board_code::WithCheck(Fields(1, 0, 0, {0, 24, 24, 20}, 5)),
       board_code::Fault::kSharedCell, "cell 24"},
  };
  for (const Case& c : cases) {
    auto r = board_code::Decode(c.text);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().fault, c.fault) << c.what << ": " << board_code::Message(r.error());
    EXPECT_NE(board_code::Message(r.error()).find(c.says), std::string::npos)
        << c.what << ": " << board_code::Message(r.error());
  }
  // The well-formed fields above really are the layout: with sound values they decode.
  EXPECT_TRUE(board_code::Decode(board_code::WithCheck(Fields(1, 0, 0, {0, 24, 4, 20}, 5))).ok());
}

TEST(BoardCode, BoardsWithoutACodeGetNone) {
  // In order: size below 5, size above 25, fewer than 2 pairs, cell 25 on a board whose last cell
  // is 24, and cell 1 used by both pairs.
  const std::vector<CodeBoard> bad = {
      {4, {{0, 1}, {2, 3}}}, {26, {{0, 1}, {2, 3}}}, {5, {{0, 1}}}, {5, {{0, 25}, {1, 2}}}, {5, {{0, 1}, {1, 2}}}};
  for (const CodeBoard& b : bad) {
    EXPECT_TRUE(board_code::Encode(b).empty());
    EXPECT_FALSE(board_code::CheckBoard(b).empty());
  }
  CodeBoard big{25, {}};
  // The largest board with 16 pairs. First ends run 0 to 45 and second ends 624 down to 579, so no
  // cell is shared and the last cell, 624, is used.
  for (int k = 0; k < 16; ++k) big.ends.push_back({k * 3, 624 - k * 3});
  auto r = board_code::Decode(board_code::Encode(big));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, big);
}

TEST(BoardCode, StageOfACodeBoardKeepsItsPathsOrItsEnds) {
  const CodeBoard b = Corners();
  StageData bare = board_code::ToStage(b);
  // With no paths given, each line is just the pair's two ends, in the code's order.
  ASSERT_EQ(bare.lines.size(), 2u);
  EXPECT_EQ(bare.lines[1], (std::vector<int32_t>{4, 20}));
  // A path given from its other end is turned round to start at the code's first end.
  StageData withPath = board_code::ToStage(b, {{24, 19, 14, 9, 8, 7, 6, 5, 0}});
  EXPECT_EQ(withPath.lines[0].front(), 0);
  EXPECT_EQ(withPath.lines[0].back(), 24);
}

}  // namespace
