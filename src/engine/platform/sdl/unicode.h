// Just enough Unicode for text rendering: UTF-8 decoding, script and direction of
// codepoints, and the face (font family group) a text needs.
#pragma once

#include <string>
#include <string_view>

namespace eng::sdl {

// Invalid or truncated sequences decode as U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

enum class Script { Common, Latin, Greek, Cyrillic, Hebrew, Arabic, Thai, Hangul, Kana, Han };
Script ScriptOf(char32_t c);
// ISO 15924 tag HarfBuzz shapes with ("Latn", "Arab", ...).
const char* ScriptTag(Script s);

enum class BidiClass { Left, Right, Neutral };
BidiClass BidiClassOf(char32_t c);
// Combining marks stay with the character before them when text is split.
bool IsCombining(char32_t c);
bool IsSpace(char32_t c);

// Which font family a text is set in, decided by its dominant non-Latin script.
enum class Face { Latin, Cyrillic, Hebrew, Arabic, Thai, Korean, Japanese, Chinese };
Face FaceOf(std::u32string_view text);
const char* FaceName(Face f);

}  // namespace eng::sdl
