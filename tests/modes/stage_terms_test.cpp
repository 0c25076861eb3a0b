// Every term the stage-mode screens name is in the term table (which has each term in all 13 languages).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/l10n/localization.h"
#include "engine/resources.h"

namespace {

// Reads the screen sources as text, picks out term names with a regular expression and looks each
// one up in the loaded table. Only string literals of letters and hyphens are caught, so a term
// put together at run time goes unchecked.
TEST(StageTerms, EveryTermTheScreensNameIsInTheTable) {
  eng::Localization::Reset();
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
  ASSERT_TRUE(eng::Localization::LoadDefaultTable());
  // Translate("X"), Translate("X", ...), BindTerm(text, "X"), SetFontTerm("X"), BindStageTitle(t, n, "X").
  const std::regex use(R"re((?:Translate|BindTerm|SetFontTerm|BindStageTitle)\((?:[^()"]*,\s*)?"([A-Za-z-]+)")re");
  int seen = 0;
  for (const char* folder : {"/src/modes", "/src/shell"}) {
    // The iterator does not descend, so only .cpp files directly inside the two folders are read.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TETHER_SOURCE_DIR) + folder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string code = text.str();
      for (std::sregex_iterator it(code.begin(), code.end(), use), end; it != end; ++it, ++seen)
        EXPECT_TRUE(eng::Localization::HasTerm((*it)[1].str()))
            << entry.path().filename().string() << " names \"" << (*it)[1].str() << "\", which the table lacks";
    }
  }
  // With no matches the loop above would pass without checking a thing, so a minimum count is
  // required.
  EXPECT_GT(seen, 10) << "the pattern no longer finds the screens' terms";
  eng::Localization::Reset();
  eng::Resources::ClearSearchRoots();
}

}  // namespace
