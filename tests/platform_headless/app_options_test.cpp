// The app's command line: every option, both value forms, and each mistake refused.
#include <gtest/gtest.h>

#include "app_options.h"

namespace {

using app::ParseAppOptions;

TEST(AppOptions, DefaultsWithNoArguments) {
  auto r = ParseAppOptions({});
  EXPECT_TRUE(r.error.empty());
  EXPECT_FALSE(r.help);
  // Were headless on by default, an empty command line would be refused for want of --script.
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.width, 540);
  EXPECT_EQ(r.options.height, 960);
  EXPECT_EQ(r.options.outDir, ".");
}

TEST(AppOptions, ReadsEveryOptionInBothForms) {
  // The list mixes `--name value` with `--name=value`. The seed is 2^64-1, the largest that fits;
  // the refused cases below hold the next one up. --headless passes here because --script comes
  // with it.
  auto r = ParseAppOptions({"--data-dir", "/tmp/d", "--stage=12", "--seed", "18446744073709551615", "--headless",
                            "--script=run.txt", "--out", "shots", "--size", "720x1280"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  const auto& o = r.options;
  EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
  EXPECT_EQ(o.stage, 12);
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, std::filesystem::path("run.txt"));
  EXPECT_EQ(o.outDir, "shots");
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
}

TEST(AppOptions, ReadsTheBoardCodeRequests) {
  // 900 is the last stage accepted. --stage is left out, since it and --play-code each choose the
  // board and are refused together.
  auto r = ParseAppOptions({"--code-of", "900", "--daily-code=2027-01-04", "--play-code", "10408-AJN8Z-4PWP"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.codeOf, 900);
  EXPECT_EQ(r.options.dailyCodeDate, "2027-01-04");  // the date itself is checked when it is used
  EXPECT_EQ(r.options.playCode, "10408-AJN8Z-4PWP");   // and the code when the game starts
}

TEST(AppOptions, HelpWinsOverAMissingScript) {
  // --headless without --script is an error on its own, so the empty error shows that asking for
  // help sets that check aside.
  auto r = ParseAppOptions({"--headless", "--help"});
  EXPECT_TRUE(r.error.empty());
  EXPECT_TRUE(r.help);
}

TEST(AppOptions, RefusesMistakesWithAReason) {
  // Numbers sit just outside their limits: 0 and 901 around 1..900, and 2^64 for the seed.
  // 99999999999 does not fit a 32-bit int, and '3a' must be refused whole, not read as 3.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"stage"}, "unknown option 'stage'"},
      {{"--stage"}, "'--stage' needs a value"},
      {{"--stage", "0"}, "--stage needs a stage number"},
      {{"--stage", "3a"}, "got '3a'"},
      {{"--stage", "-1"}, "--stage needs"},
      {{"--stage", "901"}, "--stage needs a stage number from 1 to 900, got '901'"},
      {{"--stage=99999999999"}, "got '99999999999'"},
      {{"--seed", "-5"}, "--seed needs a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed needs"},
      {{"--size", "540"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "8x960"}, "--size needs"},
      {{"--size", "540x9000"}, "--size needs"},
      {{"--size", "540x960x2"}, "--size needs"},
      {{"--out="}, "needs a non-empty value"},
      {{"--data-dir", ""}, "needs a non-empty value"},
      {{"--headless=yes"}, "takes no value"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--code-of", "0"}, "--code-of needs a stage number from 1 to 900, got '0'"},
      {{"--play-code", "1ABC", "--stage", "3"}, "--play-code and --stage each choose the board"},
      {{"--play-code="}, "needs a non-empty value"},
  };
  for (const auto& [args, says] : cases) {
    auto r = ParseAppOptions(args);
    // The text may stand anywhere in the message. An empty error fails too, since no expected text
    // is empty. Printing args[0] needs at least one argument in every case.
    EXPECT_NE(r.error.find(says), std::string::npos) << args[0] << " -> '" << r.error << "'";
  }
}

}  // namespace
