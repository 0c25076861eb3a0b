// Table loading, language lookup and switching, translation with its fallbacks, font terms.
#include "engine/l10n/localization.h"

#include <gtest/gtest.h>

#include "engine/render.h"
#include "l10n_fixture.h"

namespace {

using eng::Localization;
using l10n_test::L10nTest;

TEST_F(L10nTest, BadTablesAreRefusedAndTheOldOneStays) {
  // Each bad table is paired with a fragment its error must contain. Only a fragment is matched,
  // so the rest of the wording may change freely.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"{", "not valid JSON"},
      {R"({"terms": {}})", "\"languages\""},
      {R"({"languages": [], "terms": {}})", "no language"},
      {R"({"languages": [{"name": "English"}], "terms": {}})", "\"code\""},
      {R"({"languages": [{"name": "A", "code": "a"}, {"name": "A", "code": "b"}], "terms": {}})", "twice"},
      {R"({"languages": [{"name": "A", "code": "a"}], "terms": {"T": {"B": "x"}}})", "unknown language \"B\""},
      {R"({"languages": [{"name": "A", "code": "a"}], "terms": {"T": {"A": 3}}})", "not a string"},
      {R"({"languages": [{"name": "A", "code": "a"}], "terms": {"T": "x"}})", "not an object"},
  };
  for (const auto& [json, message] : cases) {
    auto error = Localization::LoadTable(json);
    // Must be fatal, because the next line dereferences the error.
    ASSERT_TRUE(error.has_value()) << json;
    EXPECT_NE(error->find(message), std::string::npos) << *error;
    // The fixture's four languages and its terms must still answer after each refusal, so a failed
    // load may not leave a half-read table behind.
    EXPECT_EQ(Localization::Languages().size(), 4u);
    EXPECT_EQ(Localization::Translate("Stage"), "Stage");
  }
}

TEST_F(L10nTest, FindsLanguagesByNameCodeAndLocale) {
  // The numbers are positions in the table's language list, with -1 for no match. Case is ignored,
  // a region or encoding after the language is tolerated, and "_" works like "-", so "zh_CN" finds
  // the code "zh-CN" at 2. An empty query matches nothing.
  const std::vector<std::pair<const char*, int>> cases = {
      {"English", 0}, {"english", 0},    {"English (United States)", 0},
      {"en", 0},      {"en-GB", 0},      {"en_US.UTF-8", 0},
      {"zh-TW", 1},   {"Chinese-TW", 1}, {"zh_CN", 2},
      {"ar-EG", 3},   {"Arabic", 3},     {"French", -1},
      {"", -1},       {"fr_FR", -1}};
  for (const auto& [query, index] : cases) EXPECT_EQ(Localization::FindLanguage(query), index) << query;

  // Chinese needs more than its language code. Hong Kong maps to the traditional entry, an
  // explicit Hant script outweighs the region CN, and plain "zh" or Singapore gives the simplified
  // one. "C", "POSIX" and languages outside the table give an empty name.
  const std::vector<std::pair<const char*, const char*>> locales = {{"en_US.UTF-8", "English"},
                                                                    {"zh_TW.UTF-8", "Chinese-TW"},
                                                                    {"zh_HK", "Chinese-TW"},
                                                                    {"zh-Hant-CN", "Chinese-TW"},
                                                                    {"zh_SG", "Chinese-SW"},
                                                                    {"zh", "Chinese-SW"},
                                                                    {"ar_SA.UTF-8@x", "Arabic"},
                                                                    {"C", ""},
                                                                    {"POSIX", ""},
                                                                    {"de_DE", ""}};
  for (const auto& [locale, name] : locales) EXPECT_EQ(Localization::LanguageForLocale(locale), name) << locale;
}

TEST_F(L10nTest, LanguageRoundTripAndChangeNotice) {
  std::vector<std::string> notices;
  Localization::onLanguageChanged().AddListener([&](const std::string& name) { notices.push_back(name); });
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  for (const auto& lang : Localization::Languages()) {
    // The first pass selects English, which is already current. It succeeds without a notice,
    // which is why the list checked below begins with Chinese-TW.
    ASSERT_TRUE(Localization::SetCurrentLanguage(lang.name));
    EXPECT_EQ(Localization::CurrentLanguage(), lang.name);
    EXPECT_EQ(Localization::IsRightToLeft(), lang.name == "Arabic");
  }
  // The loop ends on the table's last language, so Arabic is current from here on.
  EXPECT_EQ(Localization::Translate("Stage"), "المرحلة");
  // Unknown: no change, no notice. Same language again: no notice.
  EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
  // A code is accepted as well as a name, and selecting the current language again still returns
  // true. CurrentLanguage reports the table's name, not the query.
  EXPECT_TRUE(Localization::SetCurrentLanguage("ar"));
  EXPECT_EQ(Localization::CurrentLanguage(), "Arabic");
  EXPECT_EQ(notices, (std::vector<std::string>{"Chinese-TW", "Chinese-SW", "Arabic"}));
  // A reload keeps the language it can.
  ASSERT_EQ(Localization::LoadTable(l10n_test::kSmallTable), std::nullopt);
  // The reload supplies the same languages, so the choice must not fall back to English, the first
  // one.
  EXPECT_EQ(Localization::CurrentLanguage(), "Arabic");
}

TEST_F(L10nTest, MissingTermShowsItselfAndLogsOncePerLanguage) {
  EXPECT_EQ(Localization::Translate("NoSuchTerm"), "NoSuchTerm");
  // The repeat checks that the second miss in the same language adds no log line.
  EXPECT_EQ(Localization::Translate("NoSuchTerm"), "NoSuchTerm");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("NoSuchTerm"), std::string::npos);
  // An empty translation counts as missing.
  Localization::SetCurrentLanguage("Chinese-SW");
  // With no usable translation the bare term is shown and the arguments are dropped.
  EXPECT_EQ(Localization::Translate("Score", {"5", "9"}), "Score");
  EXPECT_EQ(Localization::Translate("Score"), "Score");
  EXPECT_EQ(Localization::Translate("NoSuchTerm"), "NoSuchTerm");
  // One line from English, then one each for "Score" and "NoSuchTerm" in Chinese-SW. Asking for
  // "Score" with and without arguments counts as the same miss.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(Localization::TryTranslate("Score").has_value());
  // Naming a language reads its entry without switching to it, and the placeholders come back
  // unfilled.
  EXPECT_EQ(Localization::TryTranslate("Score", "Chinese-TW"), "{1} 中得 {0} 分");
}

TEST_F(L10nTest, NoTableShowsTerms) {
  // Drops the table the fixture loaded. With no languages, the current name is empty, text falls
  // back to its term, and selecting a language fails.
  Localization::Reset();
  EXPECT_EQ(Localization::CurrentLanguage(), "");
  EXPECT_FALSE(Localization::IsRightToLeft());
  EXPECT_EQ(Localization::Translate("Stage"), "Stage");
  EXPECT_FALSE(Localization::SetCurrentLanguage("English"));
  EXPECT_FALSE(Localization::LoadDefaultTable());  // no asset roots in this test
}

TEST_F(L10nTest, ArgumentsFillPlaceholdersInTranslatedOrder) {
  EXPECT_EQ(Localization::Translate("Score", {"5", "9"}), "Score 5 of 9");
  Localization::SetCurrentLanguage("Chinese-TW");
  // The translation puts {1} before {0}. Arguments are matched by number and not by position, so
  // the 9 comes first.
  EXPECT_EQ(Localization::Translate("Score", {"5", "9"}), "9 中得 5 分");
  // Whatever is not a plain index of a given argument stays as written: a format suffix, an index
  // past the end such as {2} with two arguments, a name, empty braces or an unclosed brace. An
  // index may be used twice, so "{1}{0}{1}" with a and b gives "bab".
  const std::vector<std::tuple<const char*, std::vector<std::string>, const char*>> cases = {
      {"{0} {1}", {"Stage", "7"}, "Stage 7"},
      {"{0:F2} {2} {x} {} {", {"a", "b"}, "{0:F2} {2} {x} {} {"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"{0}", {"{1}", "z"}, "{1}"},  // arguments are not expanded again
  };
  for (const auto& [pattern, args, expected] : cases) EXPECT_EQ(eng::FormatText(pattern, args), expected) << pattern;
}

// Stands in for a renderer that has every font except the one the table names for Chinese-SW.
struct FontRenderer : eng::Renderer {
  void Render(const eng::DrawList&) override {}
  bool HasFont(const std::string& font) override { return font != "NotoSansCJKsc-Bold"; }
};

TEST_F(L10nTest, FontTermsNameOnlyInstalledFonts) {
  FontRenderer renderer;
  // The engine is handed a pointer to a local, so it must be cleared before the test returns. The
  // checks in between are non-fatal, so a failed one still reaches that last line.
  eng::SetRenderer(&renderer);
  EXPECT_EQ(Localization::Font("Quicksand-Bold"), "Quicksand-Bold");
  Localization::SetCurrentLanguage("Chinese-TW");
  EXPECT_EQ(Localization::Font("Quicksand-Bold"), "NotoSansCJKtc-Bold");
  Localization::SetCurrentLanguage("Chinese-SW");
  // The term does translate here, but to a font the renderer lacks, so the result is empty instead
  // of an unusable name. The repeated call checks that this is logged once.
  EXPECT_EQ(Localization::Font("Quicksand-Bold"), std::nullopt);
  EXPECT_EQ(Localization::Font("Quicksand-Bold"), std::nullopt);
  EXPECT_EQ(Localization::Font("Quicksand-Light"), std::nullopt);  // not a term: nothing logged
  EXPECT_EQ(log.size(), 1u);
  eng::SetRenderer(nullptr);
}

}  // namespace
