// The localisation layer: the term table, the current language, term translation,
// font terms and the language-changed notice. Process-wide, main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/signal.h"

namespace eng {

struct Language {
  std::string name;        // "English", "Chinese-TW": the name code uses and the store keeps
  std::string code;        // "en", "zh-TW" (BCP 47)
  std::string nativeName;  // "English", "繁體中文": what a player of that language recognises
  bool rightToLeft = false;
};

class Localization {
 public:
  // Where the game's table lives (a JSON asset, see docs/localisation.md).
  static constexpr const char* kTableAsset = "Localization/terms";

  // Replaces the table with a JSON text. On error the previous table stays and the
  // message names the problem; nothing is logged (the caller decides).
  static std::optional<std::string> LoadTable(std::string_view json);
  // Loads kTableAsset through Resources; logs and returns false when it is missing or bad.
  // Keeps the current language when the new table has it, else takes the first language.
  static bool LoadDefaultTable();
  // Forgets the table, the language, the log-once memory and the listeners (tests).
  static void Reset();

  // Languages of the table, in its order (the settings list's order).
  static const std::vector<Language>& Languages();
  // Index of a language by name or code: case-insensitive, and a region part that one
  // side lacks is ignored ("english (United States)", "en-GB", "ja_JP.UTF-8"). -1: none.
  static int FindLanguage(std::string_view nameOrCode);
  static bool HasLanguage(std::string_view nameOrCode) { return FindLanguage(nameOrCode) >= 0; }

  // Makes a language current (by FindLanguage); false and no change when unknown.
  // Raises onLanguageChanged when the language actually changes.
  static bool SetCurrentLanguage(std::string_view nameOrCode);
  // The table name of the current language ("" with no table loaded).
  static const std::string& CurrentLanguage();
  static const Language* Current();
  static bool IsRightToLeft();
  // The table language for a POSIX locale or language tag ("pt_BR.UTF-8", "zh-Hant",
  // "C"), or "" when the table has none; "zh_TW"/"zh_HK"/"zh-Hant" pick Chinese-TW.
  static std::string LanguageForLocale(std::string_view locale);

  // The translation in the current language. A term the table lacks (or leaves empty
  // in this language) reads as the term itself and is logged once per language.
  static std::string Translate(std::string_view term);
  // Translate with {0}, {1}, ... replaced by the arguments (other braces stay).
  static std::string Translate(std::string_view term, const std::vector<std::string>& args);
  // The translation without fallback or logging.
  static std::optional<std::string> TryTranslate(std::string_view term);
  static std::optional<std::string> TryTranslate(std::string_view term, std::string_view language);
  static bool HasTerm(std::string_view term);
  // Every term of the table, sorted.
  static std::vector<std::string> Terms();

  // The font named by a font term's translation ("Quicksand-Bold" -> "NotoSansCJKjp-Bold"
  // in Japanese), or nullopt when the term is missing, empty here, or names no font
  // the renderer can find (the text then keeps its own font).
  static std::optional<std::string> Font(std::string_view fontTerm);

  // Raised with the new language's name after every change.
  static Signal<const std::string&>& onLanguageChanged();
  // Counts language changes; a bound text compares it to redo a missed change.
  static unsigned revision();
};

// The desktop's language setting (LANGUAGE's first entry, else LC_ALL, LC_MESSAGES, LANG),
// for LanguageForLocale; "" when none is set.
std::string SystemLocale();

// "{0} {1}" with the arguments; {N} past the arguments and other braces stay as written.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace eng
