// The game's term table: it loads, lists the 13 languages in the settings order, and
// every term has a real text in every language with the same placeholders as English.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {

using eng::Localization;

// Checks the game's real term table as loaded from the assets folder of the source tree.
// Localization, the resource search roots and the log sink are shared static state, so the fixture
// resets them around each test and loads the table afresh in between. Log lines written from then
// on collect in the fixture, where a test can count them. The tests then read the table through
// Localization's static calls, and the two helpers reduce a text to the properties compared
// between languages.
class TermTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Localization::Reset();
    eng::Resources::ClearSearchRoots();
    eng::Resources::AddSearchRoot(std::string(TETHER_SOURCE_DIR) + "/assets");
    // The sink ignores the level, so lines of every level are collected. It captures this, so
    // TearDown has to remove it before the fixture dies.
    eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { errors.emplace_back(line); });
    ASSERT_TRUE(Localization::LoadDefaultTable()) << (errors.empty() ? "" : errors[0]);
  }
  void TearDown() override {
    eng::Log::SetSink(nullptr);
    eng::Resources::ClearSearchRoots();
    Localization::Reset();
  }
  std::vector<std::string> errors;
};

// Returns a set, so order and repeats don't count: "{1} of {0}, {0}" gives the same result as "{0}
// {1}". A translation may reorder its placeholders but not lose or add one.
std::set<std::string> Placeholders(const std::string& text) {
  static const std::regex re(R"(\{\d+\})");
  std::set<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

bool HasNonAscii(const std::string& s) {
  // The bytes are read as unsigned because plain char may be signed, and then no byte would reach
  // 0x80.
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

TEST_F(TermTableTest, ThirteenLanguagesInSettingsOrder) {
  const std::vector<std::string> order = {"English", "Korean",  "Japanese",   "Spanish",    "German",
                                          "Thai",    "French",  "Indonesian", "Chinese-SW", "Chinese-TW",
                                          "Malay",   "Russian", "Arabic"};
  // Has to stop the test on a mismatch, since the loop indexes Languages() by the length of order.
  ASSERT_EQ(Localization::Languages().size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const auto& lang = Localization::Languages()[i];
    EXPECT_EQ(lang.name, order[i]);
    EXPECT_EQ(lang.rightToLeft, lang.name == "Arabic") << lang.name;
    EXPECT_FALSE(lang.nativeName.empty()) << lang.name;
  }
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST_F(TermTableTest, EveryTermInEveryLanguage) {
  // Terms code asks for by name; the table must keep them.
  for (const char* term : {"Stage", "AppName", "LocalNotiMorning", "LocalNotiLunch", "LocalNotiEvening",
                           "Quicksand-Light", "Quicksand-Bold"})
    EXPECT_TRUE(Localization::HasTerm(term)) << term;
  // Texts that read the same in every script.
  const std::set<std::string> sameEverywhere = {"AppName", "OK", "StarCount", "Quicksand-Light", "Quicksand-Bold"};
  const std::set<std::string> ownScript = {"Korean",     "Japanese", "Thai",  "Chinese-SW",
                                           "Chinese-TW", "Russian",  "Arabic"};
  const auto terms = Localization::Terms();
  EXPECT_GT(terms.size(), 50u);
  for (const auto& term : terms) {
    const auto english = Localization::TryTranslate(term, "English");
    ASSERT_TRUE(english.has_value()) << term;
    for (const auto& lang : Localization::Languages()) {
      auto text = Localization::TryTranslate(term, lang.name);
      if (!text) {
        ADD_FAILURE() << "term \"" << term << "\" has no " << lang.name << " text";
        // The checks below dereference text, so a missing translation is recorded and the loop
        // goes on to the next language.
        continue;
      }
      EXPECT_EQ(Placeholders(*text), Placeholders(*english)) << term << " in " << lang.name << ": " << *text;
      EXPECT_FALSE(text->front() == ' ' || text->back() == ' ') << term << " in " << lang.name;
      // Languages in Latin script are left out because a correct text there can be pure ASCII. One
      // non-ASCII character is enough to pass, so a text mixing in a Latin name is accepted.
      if (ownScript.contains(lang.name) && !sameEverywhere.contains(term)) {
        EXPECT_TRUE(HasNonAscii(*text)) << term << " in " << lang.name << " is still in Latin letters: " << *text;
      }
    }
  }
}

TEST_F(TermTableTest, MissingTermInTheGameTableShowsItself) {
  Localization::SetCurrentLanguage("Japanese");
  EXPECT_EQ(Localization::Translate("Stage"), "ステージ");
  EXPECT_EQ(Localization::Translate("NotInTheTable"), "NotInTheTable");
  // The repeat is deliberate: two misses of one term must leave a single log line.
  EXPECT_EQ(Localization::Translate("NotInTheTable"), "NotInTheTable");
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
