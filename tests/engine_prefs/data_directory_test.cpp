// DataDirectory picks --data-dir, then TETHER_DATA_DIR, then XDG_DATA_HOME, then HOME, and creates the folder.
#include <stdlib.h>

#include <map>
#include <optional>

#include "prefs_test_util.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::PrefsTest;

// One row of the table below. A variable missing from env is removed from the environment, while
// one mapped to "" is set to an empty string, so both forms of "no value" can be tried.
struct DirCase {
  const char* name;
  bool with_override;
  std::map<std::string, std::string> env;  // "" means unset; values are relative to the scratch folder
  std::string expected;                    // relative to the scratch folder
};

// The environment belongs to the whole process, so each case saves the variables it changes and
// puts them back for the tests that follow.
class DataDirectoryTest : public PrefsTest, public ::testing::WithParamInterface<DirCase> {
 protected:
  static constexpr const char* kVars[] = {"TETHER_DATA_DIR", "XDG_DATA_HOME", "HOME"};

  void SetUp() override {
    for (const char* var : kVars) {
      // A variable that was not set gets no entry in saved_, which is how TearDown tells it from
      // one that was set to an empty string.
      if (const char* value = getenv(var)) saved_[var] = value;
    }
  }
  void TearDown() override {
    for (const char* var : kVars) {
      if (auto it = saved_.find(var); it != saved_.end()) {
        setenv(var, it->second.c_str(), 1);
      } else {
        unsetenv(var);
      }
    }
  }

  std::map<std::string, std::string> saved_;
};

TEST_P(DataDirectoryTest, PicksTheFirstSetSourceAndCreatesIt) {
  const DirCase& c = GetParam();
  // Every variable is either set or removed here, so values from the machine running the test
  // cannot decide the result.
  for (const char* var : kVars) {
    auto it = c.env.find(var);
    if (it == c.env.end()) {
      unsetenv(var);
    } else if (it->second.empty() || it->second[0] != '/') {
      setenv(var, it->second.c_str(), 1);  // empty or relative: given as is
    } else {
      // The value starts with '/', so it is joined as text: "/xdg" becomes "<scratch>/xdg". The
      // path operator / would drop the scratch folder in front of an absolute path.
      setenv(var, (dir_.path().string() + it->second).c_str(), 1);
    }
  }
  std::optional<fs::path> override_dir;
  if (c.with_override) override_dir = dir_.path() / "from-option";

  const fs::path got = eng::DataDirectory(override_dir);
  EXPECT_EQ(got, dir_.path() / c.expected);
  EXPECT_TRUE(fs::is_directory(got));
  EXPECT_TRUE(log_.lines().empty()) << log_.lines()[0];
}

// The option and TETHER_DATA_DIR name the folder itself, while XDG_DATA_HOME gains "tether" and
// HOME gains ".local/share/tether".
INSTANTIATE_TEST_SUITE_P(
    Sources, DataDirectoryTest,
    ::testing::Values(DirCase{"option_first",
                              true,
                              {{"TETHER_DATA_DIR", "/env"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home"}},
                              "from-option"},
                      DirCase{"tether_env_next",
                              false,
                              {{"TETHER_DATA_DIR", "/env"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home"}},
                              "env"},
                      DirCase{"xdg_next", false, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home"}}, "xdg/tether"},
                      DirCase{"home_last", false, {{"HOME", "/home"}}, "home/.local/share/tether"},
                      DirCase{"empty_means_unset",
                              false,
                              {{"TETHER_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home"}},
                              "home/.local/share/tether"},
                      DirCase{"relative_xdg_ignored",
                              false,
                              {{"XDG_DATA_HOME", "relative/xdg"}, {"HOME", "/home"}},
                              "home/.local/share/tether"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, DataDirectoryReportsAFileInTheWay) {
  const fs::path blocked = dir_.path() / "taken";
  prefs_test::WriteBytes(blocked, "a file");
  const fs::path got = eng::DataDirectory(blocked);
  // The path comes back even though no folder could be made there, so the log line is the only
  // sign of trouble.
  EXPECT_EQ(got, blocked);
  // Asked again (the store, then each service): still one line.
  EXPECT_EQ(eng::DataDirectory(blocked), blocked);
  // ASSERT stops the test here if the log is empty, before lines()[0] is read.
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find(blocked.string()), std::string::npos) << log_.lines()[0];
  EXPECT_EQ(prefs_test::ReadBytes(blocked), "a file");
}

}  // namespace
