// Unicode helpers for text rendering (ranges cover the scripts the game ships).
#include "engine/platform/sdl/unicode.h"

#include <array>

namespace eng::sdl {

// Converts text between UTF-8 and codepoints, and sorts codepoints by script, direction and role
// so that text can be split and given a face. ScriptOf is the base: BidiClassOf and FaceOf build
// on its answer, so a range changed there also changes direction and face choice. The classifiers
// take decoded codepoints, not bytes, so UTF-8 input goes through DecodeUtf8 first. The functions
// share no state and report no failure: malformed bytes become U+FFFD and unlisted codepoints
// become Common.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 matches no case and gets 0, which counts as malformed.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // Checked before the loop, so a sequence cut off at the end never reads past s.
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cb = static_cast<unsigned char>(s[i + k]);
      if ((cb >> 6) != 2) ok = false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr std::array<char32_t, 5> kMin{0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by length, so C0 80 (value 0 in two bytes) fails against 0x80.
    if (ok && (c < kMin[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so a good character after a broken lead survives: E2 41 gives
      // U+FFFD, then 'A'.
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

// Malformed input does not round-trip: the U+FFFD that DecodeUtf8 put in its place is written as
// EF BF BD.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

Script ScriptOf(char32_t c) {
  // 0xD7 and 0xF7 are the multiplication and division signs amid the accented letters; left out,
  // they end up Common and so Neutral.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
      (c >= 0x1E00 && c <= 0x1EFF))
    return Script::Latin;
  if (c >= 0x370 && c <= 0x3FF) return Script::Greek;
  if ((c >= 0x400 && c <= 0x52F) || (c >= 0x1C80 && c <= 0x1C8F) || (c >= 0x2DE0 && c <= 0x2DFF) ||
      (c >= 0xA640 && c <= 0xA69F))
    return Script::Cyrillic;
  if ((c >= 0x591 && c <= 0x5FF) || (c >= 0xFB1D && c <= 0xFB4F)) return Script::Hebrew;
  // The digits 0x660 to 0x669 are left out so they fall through to Common and reach the digit test
  // in BidiClassOf; as Arabic they would come back Right.
  if ((c >= 0x600 && c <= 0x6FF && !(c >= 0x660 && c <= 0x669)) || (c >= 0x750 && c <= 0x77F) ||
      (c >= 0x8A0 && c <= 0x8FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
    return Script::Arabic;
  if (c >= 0xE00 && c <= 0xE7F) return Script::Thai;
  if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF))
    return Script::Hangul;
  if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F)) return Script::Kana;
  if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x20000 && c <= 0x3FFFF))
    return Script::Han;
  return Script::Common;
}

const char* ScriptTag(Script s) {
  switch (s) {
    case Script::Latin:
      return "Latn";
    case Script::Greek:
      return "Grek";
    case Script::Cyrillic:
      return "Cyrl";
    case Script::Hebrew:
      return "Hebr";
    case Script::Arabic:
      return "Arab";
    case Script::Thai:
      return "Thai";
    case Script::Hangul:
      return "Hang";
    case Script::Kana:
      return "Kana";
    case Script::Han:
      return "Hani";
    case Script::Common:
      break;
  }
  return "Zyyy";
}

// Script decides first, and only Common codepoints go on to the digit test: 'A' is Left, 0x5D0 is
// Right, '(' is Neutral.
BidiClass BidiClassOf(char32_t c) {
  Script s = ScriptOf(c);
  if (s == Script::Hebrew || s == Script::Arabic) return BidiClass::Right;
  if (s != Script::Common) return BidiClass::Left;
  // Digits read left to right even inside Arabic (European and Arabic-Indic alike).
  if ((c >= '0' && c <= '9') || (c >= 0x660 && c <= 0x669) || (c >= 0x6F0 && c <= 0x6F9)) return BidiClass::Left;
  return BidiClass::Neutral;
}

// Besides accents and vowel signs this takes in variation selectors and the zero-width joiner
// (0x200D), which must not be cut from the character they follow.
bool IsCombining(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x591 && c <= 0x5BD) || (c >= 0x610 && c <= 0x61A) ||
         (c >= 0x64B && c <= 0x65F) || c == 0x670 || (c >= 0x6D6 && c <= 0x6ED) || c == 0xE31 ||
         (c >= 0xE34 && c <= 0xE3A) || (c >= 0xE47 && c <= 0xE4E) || (c >= 0x3099 && c <= 0x309A) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D;
}

// The no-break space 0xA0 counts as a space too, but a newline does not.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0 || c == 0x200B; }

Face FaceOf(std::u32string_view text) {
  // One slot per Script value, indexed by the enum's number; a script added to the enum needs a
  // larger array, or the count is written past its end.
  int counts[10] = {};
  for (char32_t c : text) ++counts[static_cast<int>(ScriptOf(c))];
  auto n = [&](Script s) { return counts[static_cast<int>(s)]; };
  // Any kana makes it Japanese (kanji alone reads as Chinese).
  if (n(Script::Kana) > 0) return Face::Japanese;
  struct Candidate {
    Script script;
    Face face;
  };
  // Order settles ties, as a later entry must have a strictly higher count: two Hangul and two Han
  // give Korean. Latin is not a candidate, so one Greek letter among twenty Latin ones still picks
  // Cyrillic.
  static constexpr Candidate kOrder[] = {{Script::Hangul, Face::Korean}, {Script::Han, Face::Chinese},
                                         {Script::Arabic, Face::Arabic}, {Script::Hebrew, Face::Hebrew},
                                         {Script::Thai, Face::Thai},     {Script::Cyrillic, Face::Cyrillic},
                                         {Script::Greek, Face::Cyrillic}};
  // Stays Latin when no listed script occurs, as with empty text or digits alone.
  Face best = Face::Latin;
  int bestCount = 0;
  for (const auto& c : kOrder)
    if (n(c.script) > bestCount) {
      best = c.face;
      bestCount = n(c.script);
    }
  return best;
}

const char* FaceName(Face f) {
  switch (f) {
    case Face::Latin:
      return "Latin";
    case Face::Cyrillic:
      return "Cyrillic";
    case Face::Hebrew:
      return "Hebrew";
    case Face::Arabic:
      return "Arabic";
    case Face::Thai:
      return "Thai";
    case Face::Korean:
      return "Korean";
    case Face::Japanese:
      return "Japanese";
    case Face::Chinese:
      return "Chinese";
  }
  return "?";
}

}  // namespace eng::sdl
