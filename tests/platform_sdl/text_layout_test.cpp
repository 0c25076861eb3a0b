// Line breaking (over a fake one-unit-per-character measure) and direction runs.
#include <gtest/gtest.h>

#include "engine/platform/sdl/text_layout.h"
#include "engine/platform/sdl/unicode.h"

namespace {

using eng::sdl::BreakLines;
using eng::sdl::DecodeUtf8;
using eng::sdl::EncodeUtf8;
using eng::sdl::VisualRuns;

std::vector<std::string> Lines(const std::string& text, float width) {
  auto measure = [](std::u32string_view s) { return static_cast<float>(s.size()); };
  std::vector<std::string> out;
  for (auto& l : BreakLines(DecodeUtf8(text), width, measure)) out.push_back(EncodeUtf8(l));
  return out;
}
using V = std::vector<std::string>;

TEST(BreakLines, Table) {
  const struct {
    const char* text;
    float width;
    V lines;
  } cases[] = {
      {"no wrapping at all", 0, {"no wrapping at all"}},
      {"fits", 10, {"fits"}},
      {"hard\nbreaks\r\nstay", 0, {"hard", "breaks", "stay"}},
      {"blank\n\nline", 0, {"blank", "", "line"}},
      {"link every pair", 10, {"link every", "pair"}},
      {"link   every pair", 8, {"link", "every", "pair"}},  // spaces at a break vanish
      {"  indented start", 10, {"  indented", "start"}},
      {"abcdefghijkl mn", 5, {"abcdefghijkl", "mn"}},  // a word too long for a line stays whole
      {"Anzeige Reklama", 4, {"Anzeige", "Reklama"}},  // never "Anzeig/e"
      {"e\u0301e\u0301e\u0301", 2, {"e\u0301e\u0301e\u0301"}},  // one word, marks and all
      {"日本語の文章です", 3, {"日本語", "の文章", "です"}},
      {"これは。です", 3, {"これ", "は。で", "す"}},  // "。" may not start a line
      {"word\nand a longer line", 6, {"word", "and a", "longer", "line"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text;
}

TEST(BreakLines, ThaiBreaksBetweenWords) {
  if (!eng::sdl::ThaiWordBreaking()) GTEST_SKIP() << "built without libthai";
  // No spaces: the lines end where words do, never inside "ครับ" or "ต้อนรับ".
  EXPECT_EQ(Lines("สวัสดีครับยินดีต้อนรับ", 10), (V{"สวัสดีครับ", "ยินดี", "ต้อนรับ"}));
  // Spaces still break, and a Latin word inside stays whole.
  EXPECT_EQ(Lines("ด่าน 12 ผ่านด่านแล้ว", 8), (V{"ด่าน 12", "ผ่านด่าน", "แล้ว"}));
}

std::vector<std::pair<std::string, bool>> Runs(const std::string& text) {
  auto u = DecodeUtf8(text);
  std::vector<std::pair<std::string, bool>> out;
  for (auto& r : VisualRuns(u)) out.push_back({EncodeUtf8(u.substr(r.start, r.length)), r.rtl});
  return out;
}

TEST(VisualRuns, LatinIsOneRun) {
  EXPECT_EQ(Runs("Stage 12!"), (std::vector<std::pair<std::string, bool>>{{"Stage 12!", false}}));
  EXPECT_TRUE(Runs("").empty());
}

TEST(VisualRuns, DigitsInArabicReadLeftToRightAndComeFirstOnScreen) {
  // Logical: Arabic word, space, "123"; on screen the number sits left of the word.
  auto runs = Runs("مرحبا 123");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], std::make_pair(std::string("123"), false));
  EXPECT_EQ(runs[1], std::make_pair(std::string("مرحبا "), true));
}

TEST(VisualRuns, AnArabicWordInsideLatinKeepsTheLatinOrder) {
  auto runs = Runs("say مرحبا now");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], std::make_pair(std::string("say "), false));
  EXPECT_EQ(runs[1], std::make_pair(std::string("مرحبا"), true));
  EXPECT_EQ(runs[2], std::make_pair(std::string(" now"), false));
}

TEST(VisualRuns, NeutralsBetweenArabicWordsStayArabic) {
  auto runs = Runs("كلمة، كلمة");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].second);
}

}  // namespace
