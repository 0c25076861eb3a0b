// Finds font files through fontconfig: a font term ("Quicksand-Bold") for Latin text,
// the Noto family of a script for the rest, and any font with a given character.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/sdl/unicode.h"

namespace eng::sdl {

struct FontFile {
  std::string path;
  int index = 0;  // face in a collection (.ttc)
  friend auto operator<=>(const FontFile&, const FontFile&) = default;
};

enum class Weight { Light, Regular, Bold };
Weight WeightOfTerm(std::string_view term);
// The family a face is set in ("" for Latin: the term's own font).
const char* FamilyForFace(Face face);

// Loads fontconfig's configuration and caches ahead of the first finder (on the start-up worker,
// while the window opens: a few milliseconds of XML). Any thread; the last finder frees them.
void LoadFontConfiguration();

class FontFinder {
 public:
  FontFinder();
  ~FontFinder();
  FontFinder(const FontFinder&) = delete;
  FontFinder& operator=(const FontFinder&) = delete;

  // The font for text of `face` under `term`; `sample` (characters of the text) steers
  // the fallback when the wanted family is not installed, which is logged once.
  std::optional<FontFile> ForTerm(const std::string& term, Face face, std::u32string_view sample);
  // The installed font a term names by PostScript name, full name or family, or nullopt.
  std::optional<FontFile> Named(const std::string& term);
  // Some scalable font that has the character, or nullopt.
  std::optional<FontFile> ForChar(char32_t c, Weight weight);

 private:
  std::optional<FontFile> Exact(const char* property, const std::string& value, Weight weight);
  std::optional<FontFile> Covering(std::u32string_view chars, Weight weight);
  void WarnOnce(const std::string& key, const std::string& line);

  std::map<std::pair<std::string, Face>, std::optional<FontFile>> byTerm_;
  std::map<std::pair<char32_t, Weight>, std::optional<FontFile>> byChar_;
  std::map<std::string, std::optional<FontFile>> byName_;
  std::set<std::string> warned_;
};

}  // namespace eng::sdl
