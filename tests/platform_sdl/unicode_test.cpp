// UTF-8 decoding and which face a text is set in.
#include <gtest/gtest.h>

#include "engine/platform/sdl/unicode.h"

namespace {

using eng::sdl::DecodeUtf8;
using eng::sdl::Face;
using eng::sdl::FaceOf;

TEST(Utf8, RoundTripsAndReplacesMalformedBytes) {
  const std::string good = "aé한😀";
  EXPECT_EQ(DecodeUtf8(good), std::u32string(U"aé한😀"));
  EXPECT_EQ(eng::sdl::EncodeUtf8(DecodeUtf8(good)), good);
  const std::pair<std::string, std::u32string> bad[] = {
      {"\xC3", U"\uFFFD"},                                // truncated
      {"a\x80z", U"a\uFFFDz"},                            // stray continuation byte
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const auto& [in, out] : bad) EXPECT_EQ(DecodeUtf8(in), out) << in;
}

TEST(FaceOf, PicksTheDominantScript) {
  const std::pair<const char*, Face> cases[] = {
      {"Stage 12", Face::Latin},      {"", Face::Latin},
      {"Уровень 12", Face::Cyrillic}, {"단계 12", Face::Korean},
      {"ステージ", Face::Japanese},   {"第12関門です", Face::Japanese},  // kanji with kana reads as Japanese
      {"第12关", Face::Chinese},      {"ด่าน 12", Face::Thai},
      {"المرحلة 12", Face::Arabic},   {"OK — مرحبا بكم", Face::Arabic},  // any Arabic outweighs Latin's zero
  };
  for (const auto& [text, face] : cases) EXPECT_EQ(FaceOf(DecodeUtf8(text)), face) << text;
}

}  // namespace
