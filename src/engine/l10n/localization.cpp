// The term table and the current language.
#include "engine/l10n/localization.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace eng {

namespace {

// Finds the text of a term in the current language and falls back to the term itself. ParseTable
// fills a separate Table, LoadTable moves it into the one shared State, and lookups read single
// texts through Cell. A language is known inside by its index, which is also its column in every
// term's row. Loading, resetting and switching to a different language raise the revision; loading
// and switching also invoke the changed signal, once the new state is in place.
struct Table {
  std::vector<Language> languages;
  // term -> one text per language (index as in languages; nullopt: not translated)
  std::map<std::string, std::vector<std::optional<std::string>>, std::less<>> terms;
};

struct State {
  Table table;
  // -1 while no table is loaded, otherwise a valid index into table.languages.
  int current = -1;
  unsigned revision = 0;
  // Keys of the messages already written, so a text asked for in every frame does not flood the
  // log. Loading a table or resetting empties it.
  std::set<std::string> logged;
  Signal<const std::string&> changed;
};

State& S() {
  static State s;
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which the bytes of UTF-8 text
  // can be where char is signed. Bytes are converted one by one.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "ja_JP.UTF-8@euro" -> "ja-jp"; "English (United States)" -> "english (united states)".
std::string Normalise(std::string_view s) {
  std::string out = Lower(s);
  // A value with a space in it is taken as a display name, not a locale, and keeps its dots.
  if (auto at = out.find_first_of(".@"); at != std::string::npos && out.find(' ') == std::string::npos) out.resize(at);
  std::replace(out.begin(), out.end(), '_', '-');
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The part before a region: "english (united states)" -> "english", "zh-tw" -> "zh".
std::string Base(const std::string& s) {
  if (auto p = s.find(" ("); p != std::string::npos) return s.substr(0, p);
  if (auto p = s.find('-'); p != std::string::npos) return s.substr(0, p);
  return s;
}

// Returns the reason on failure and nullopt on success. On failure `out` may be partly filled, so
// callers must pass a table they can throw away.
std::optional<std::string> ParseTable(std::string_view text, Table& out) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return "the term table is not valid JSON";
  if (!j.is_object() || !j.contains("languages") || !j["languages"].is_array())
    return "the term table has no \"languages\" list";
  if (!j.contains("terms") || !j["terms"].is_object()) return "the term table has no \"terms\" object";
  std::map<std::string, int> index;
  for (const auto& l : j["languages"]) {
    if (!l.is_object() || !l.contains("name") || !l["name"].is_string() || !l.contains("code") ||
        !l["code"].is_string())
      return "a language needs a \"name\" and a \"code\"";
    Language lang;
    lang.name = l["name"].get<std::string>();
    lang.code = l["code"].get<std::string>();
    lang.nativeName = l.contains("native") && l["native"].is_string() ? l["native"].get<std::string>() : lang.name;
    lang.rightToLeft = l.contains("rtl") && l["rtl"].is_boolean() && l["rtl"].get<bool>();
    if (lang.name.empty() || lang.code.empty()) return "a language has an empty name or code";
    // The size before the push is the new language's index. Names alone are recorded, so a term's
    // translations must be keyed by the exact name, not the code.
    if (!index.emplace(lang.name, static_cast<int>(out.languages.size())).second)
      return "language \"" + lang.name + "\" is listed twice";
    out.languages.push_back(std::move(lang));
  }
  if (out.languages.empty()) return "the term table lists no language";
  for (const auto& [term, texts] : j["terms"].items()) {
    if (term.empty()) return "a term has an empty name";
    if (!texts.is_object()) return "term \"" + term + "\" is not an object of translations";
    // One empty cell per language; those the term does not mention stay nullopt, so Cell can index
    // any row by language.
    std::vector<std::optional<std::string>> row(out.languages.size());
    for (const auto& [language, value] : texts.items()) {
      auto it = index.find(language);
      if (it == index.end()) return "term \"" + term + "\" names an unknown language \"" + language + "\"";
      if (!value.is_string()) return "term \"" + term + "\" in " + language + " is not a string";
      row[it->second] = value.get<std::string>();
    }
    out.terms.emplace(term, std::move(row));
  }
  return std::nullopt;
}

// Null when there is no language, the term is unknown, or its text is missing or empty. The
// pointer leads into the table, so it lasts until the next load or reset.
const std::optional<std::string>* Cell(std::string_view term, int language) {
  auto& s = S();
  if (language < 0) return nullptr;
  auto it = s.table.terms.find(term);
  if (it == s.table.terms.end()) return nullptr;
  const auto& cell = it->second[static_cast<size_t>(language)];
  return cell && !cell->empty() ? &cell : nullptr;
}

}  // namespace

std::optional<std::string> Localization::LoadTable(std::string_view json) {
  Table table;
  // On an error this returns before the shared state is touched, so the previous table stays in
  // use.
  if (auto error = ParseTable(json, table)) return error;
  auto& s = S();
  // Copied, because the table that owns the name is replaced below. The language is then found
  // again by name, as its index may differ in the new table; if it is gone, the first language is
  // taken.
  std::string before = CurrentLanguage();
  s.table = std::move(table);
  s.logged.clear();
  s.current = before.empty() ? -1 : FindLanguage(before);
  if (s.current < 0) s.current = 0;
  ++s.revision;
  // A copy, since a listener could load another table and free the original string while the
  // signal is still passing it on.
  const std::string now = s.table.languages[static_cast<size_t>(s.current)].name;
  s.changed.Invoke(now);
  return std::nullopt;
}

bool Localization::LoadDefaultTable() {
  auto text = Resources::LoadText(kTableAsset);
  if (!text) {
    Log::Error(std::string("localisation: no term table at ") + kTableAsset + ".json; texts show their terms");
    return false;
  }
  if (auto error = LoadTable(*text)) {
    Log::Error(std::string("localisation: ") + kTableAsset + ".json: " + *error + "; the table is not loaded");
    return false;
  }
  return true;
}

void Localization::Reset() {
  auto& s = S();
  s.table = {};
  s.current = -1;
  s.logged.clear();
  // Listeners are dropped without being told. The revision still goes up and does not return to
  // zero, so a value remembered from before the reset no longer matches.
  s.changed.RemoveAllListeners();
  ++s.revision;
}

const std::vector<Language>& Localization::Languages() { return S().table.languages; }

int Localization::FindLanguage(std::string_view nameOrCode) {
  const auto& langs = S().table.languages;
  const std::string q = Normalise(nameOrCode);
  if (q.empty()) return -1;
  // Runs one comparison over the whole list, so an exact match late in the list beats a looser one
  // near its start. With codes pt-PT and pt-BR, "pt_BR" finds the second in the exact pass.
  // "de-AT" finds a plain "de" in the second pass, and "en-GB" reaches "en-US" in the third, where
  // both sides lose their region.
  auto find = [&](auto&& same) -> int {
    for (size_t i = 0; i < langs.size(); ++i)
      if (same(Normalise(langs[i].name), Normalise(langs[i].code))) return static_cast<int>(i);
    return -1;
  };
  if (int i = find([&](const std::string& n, const std::string& c) { return n == q || c == q; }); i >= 0) return i;
  const std::string qb = Base(q);
  if (int i = find([&](const std::string& n, const std::string& c) { return n == qb || c == qb; }); i >= 0) return i;
  return find([&](const std::string& n, const std::string& c) { return Base(n) == qb || Base(c) == qb; });
}

bool Localization::SetCurrentLanguage(std::string_view nameOrCode) {
  auto& s = S();
  int i = FindLanguage(nameOrCode);
  if (i < 0) return false;
  // Choosing the current language again succeeds without raising the revision or calling
  // listeners.
  if (i == s.current) return true;
  s.current = i;
  ++s.revision;
  const std::string name = s.table.languages[static_cast<size_t>(i)].name;
  s.changed.Invoke(name);
  return true;
}

const std::string& Localization::CurrentLanguage() {
  // Static, so that a reference can be returned when there is no language.
  static const std::string kNone;
  const Language* l = Current();
  return l ? l->name : kNone;
}

const Language* Localization::Current() {
  auto& s = S();
  return s.current >= 0 ? &s.table.languages[static_cast<size_t>(s.current)] : nullptr;
}

bool Localization::IsRightToLeft() {
  const Language* l = Current();
  return l && l->rightToLeft;
}

std::string Localization::LanguageForLocale(std::string_view locale) {
  std::string q = Normalise(locale);
  if (q.empty() || q == "c" || q == "posix") return "";
  // Traditional script regions and tags; everything else of Chinese is simplified.
  if (q.starts_with("zh")) {
    // "zh_Hant_HK" becomes zh-tw through its tag, while "zh_SG" becomes zh-cn. FindLanguage may
    // still settle for the other script when the table has just one kind of Chinese.
    bool traditional = q.find("hant") != std::string::npos || q == "zh-tw" || q == "zh-hk" || q == "zh-mo";
    q = traditional ? "zh-tw" : "zh-cn";
  }
  int i = FindLanguage(q);
  return i >= 0 ? S().table.languages[static_cast<size_t>(i)].name : "";
}

std::string Localization::Translate(std::string_view term) {
  auto& s = S();
  if (const auto* cell = Cell(term, s.current)) return **cell;
  // The language is part of the key, so a term missing in two languages is logged once for each.
  std::string key = CurrentLanguage() + '\x1f' + std::string(term);
  if (s.logged.insert(key).second) {
    if (s.current < 0)
      Log::Error("localisation: no term table loaded; showing term \"" + std::string(term) + "\"");
    else
      Log::Error("localisation: term \"" + std::string(term) + "\" has no " + CurrentLanguage() +
                 " text; showing the term");
  }
  return std::string(term);
}

std::string Localization::Translate(std::string_view term, const std::vector<std::string>& args) {
  // The fallback is formatted too, so placeholders written in the term itself are filled even
  // without a translation.
  return FormatText(Translate(term), args);
}

std::optional<std::string> Localization::TryTranslate(std::string_view term) {
  if (const auto* cell = Cell(term, S().current)) return **cell;
  return std::nullopt;
}

std::optional<std::string> Localization::TryTranslate(std::string_view term, std::string_view language) {
  // An unknown language gives -1, which Cell answers with null; nothing is logged.
  if (const auto* cell = Cell(term, FindLanguage(language))) return **cell;
  return std::nullopt;
}

bool Localization::HasTerm(std::string_view term) { return S().table.terms.contains(term); }

std::vector<std::string> Localization::Terms() {
  std::vector<std::string> out;
  for (const auto& [term, row] : S().table.terms) out.push_back(term);
  return out;
}

std::optional<std::string> Localization::Font(std::string_view fontTerm) {
  auto name = TryTranslate(fontTerm);
  if (!name) return std::nullopt;
  // The font is checked only when there is a renderer; without one the name is returned as it
  // stands.
  if (Renderer* r = CurrentRenderer(); r && !r->HasFont(*name)) {
    if (S().logged.insert("font\x1f" + *name).second)
      Log::Info("localisation: font \"" + *name + "\" (" + std::string(fontTerm) +
                ") is not installed; texts keep their font");
    return std::nullopt;
  }
  return name;
}

Signal<const std::string&>& Localization::onLanguageChanged() { return S().changed; }

unsigned Localization::revision() { return S().revision; }

std::string SystemLocale() {
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string first(list);
    // LANGUAGE is a list in order of preference: "de:en" gives "de". If its first entry is empty,
    // the search goes on to the variables below, where LC_ALL outranks LC_MESSAGES and LANG.
    first = first.substr(0, first.find(':'));
    if (!first.empty()) return first;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{') {
      size_t j = i + 1;
      size_t n = 0;
      // Reads at most three digits, so {999} can be a placeholder while {1000} stays as text.
      while (j < pattern.size() && j - i <= 3 && std::isdigit(static_cast<unsigned char>(pattern[j])))
        n = n * 10 + static_cast<size_t>(pattern[j++] - '0');
      // Anything that is not a whole placeholder with a matching argument is copied literally:
      // "{0} of {1}" with the single argument "5" gives "5 of {1}", and "{}" is kept. Inserted
      // arguments are not scanned again, so braces inside them have no effect.
      if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && n < args.size()) {
        out += args[n];
        i = j + 1;
        continue;
      }
    }
    out += pattern[i++];
  }
  return out;
}

}  // namespace eng
