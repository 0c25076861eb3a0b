// A small two-language table (one right to left) and a log catcher for the localisation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/l10n/localization.h"
#include "engine/log.h"

namespace l10n_test {

// Tests depend on details of this table: the language order gives the indices 0 to 3, the empty
// "Score" for Chinese-SW must count as missing, and "Quicksand-Bold" is a term whose translations
// are font names. Being inline, it can be included by several test files without clashing
// definitions.
inline const char* kSmallTable = R"({
  "languages": [
    {"name": "English", "code": "en", "native": "English"},
    {"name": "Chinese-TW", "code": "zh-TW", "native": "繁體中文"},
    {"name": "Chinese-SW", "code": "zh-CN", "native": "简体中文"},
    {"name": "Arabic", "code": "ar", "native": "العربية", "rtl": true}
  ],
  "terms": {
    "Stage": {"English": "Stage", "Chinese-TW": "關卡", "Chinese-SW": "关卡", "Arabic": "المرحلة"},
    "Score": {"English": "Score {0} of {1}", "Chinese-TW": "{1} 中得 {0} 分", "Chinese-SW": "", "Arabic": "النتيجة {0} من {1}"},
    "Quicksand-Bold": {"English": "Quicksand-Bold", "Chinese-TW": "NotoSansCJKtc-Bold", "Chinese-SW": "NotoSansCJKsc-Bold", "Arabic": "NotoSansArabic-Bold"}
  }
})";

class L10nTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Localization::Reset();
    // The sink captures this fixture, so TearDown must remove it before the fixture is gone. Each
    // line is copied into a string, since a view need not outlive the call.
    eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
    // LoadTable returns an error text, or nullopt on success. A fatal failure here keeps the test
    // body from running without its table.
    ASSERT_EQ(eng::Localization::LoadTable(kSmallTable), std::nullopt);
  }
  void TearDown() override {
    eng::Log::SetSink(nullptr);
    eng::Localization::Reset();
  }
  std::vector<std::string> log;
};

}  // namespace l10n_test
