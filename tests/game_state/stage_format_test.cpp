// The stage text format, as one table of texts and what they must give.
#include <gtest/gtest.h>

#include "model/stage_data.h"

namespace {

using Lines = std::vector<std::vector<int32_t>>;

struct FormatCase {
  const char* name;
  const char* text;
  bool ok;
  int32_t n;
  Lines lines;
};

const FormatCase kCases[] = {
    {"example", "3::0,1,2;3,4,5,8,7,6", true, 3, {{0, 1, 2}, {3, 4, 5, 8, 7, 6}}},
    {"extra header entries", "5,5::0,1;2,3", true, 5, {{0, 1}, {2, 3}}},
    {"longer header", "5,0,1,4::0,1", true, 5, {{0, 1}}},
    {"empty lines dropped", "4::0,1;;2,3;", true, 4, {{0, 1}, {2, 3}}},
    {"third piece ignored", "4::0,1;2,3::junk;;x", true, 4, {{0, 1}, {2, 3}}},
    {"doubled separators", "::4::0,,1", true, 4, {{0, 1}}},
    {"spaces and signs", " 4 ::+0, 1 ,-2\n", true, 4, {{0, 1, -2}}},
    {"newline after last number", "3::0,1,2;3,4,5,8,7,6\n", true, 3, {{0, 1, 2}, {3, 4, 5, 8, 7, 6}}},
    {"newline after final separator", "4::0,1;2,3;\n", false, 0, {}},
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
    if (c.ok) {
      StageData d = ParseStageText(c.text, "Stage/test");
      EXPECT_EQ(d.boardSize, c.n);
      EXPECT_EQ(d.lines, c.lines);
      EXPECT_EQ(d.stage, 0);
    } else {
      EXPECT_THROW(ParseStageText(c.text, "Stage/test"), StageLoadError);
    }
  }
}

TEST(StageFormat, ErrorNamesResourceAndFault) {
  try {
    ParseStageText("4::0,1;2,oops", "Stage/stage_12");
    FAIL() << "expected an error";
  } catch (const StageLoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Stage/stage_12"), std::string::npos) << what;
    EXPECT_NE(what.find("oops"), std::string::npos) << what;
    EXPECT_NE(what.find("line 2"), std::string::npos) << what;
  }
}

TEST(StageFormat, ResourceNames) {
  EXPECT_EQ(StageResourceName(7), "Stage/stage_7");
  EXPECT_EQ(StageResourceName(120), "Stage/stage_120");
}

}  // namespace
