// stagegen solve and check through RunCli: exit codes and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli.h"

namespace stagegen {
namespace {

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(TETHER_BINARY_DIR) / "stagegen_cli_test";
    std::filesystem::create_directories(dir_);
  }

  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunCli(args, out_, err_);
  }

  std::filesystem::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(Cli, SolveReportsUniqueSeveralAndNone) {
  struct Case {
    const char* text;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"A.\nA.\n", kExitUnique, "unique: yes"},
      {"5::0,1,2,3,4;5,6,7,8,9;10,11,12,13,14,19,24,23,22,21,20;15,16,17,18\n", kExitUnique, "unique: yes"},
      {"A..\n...\n..A\n", kExitSeveral, "unique: no"},
      {"AB\nBA\n", kExitNoSolution, "no solution"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Run({"solve", Write("board.txt", c.text)}), c.code);
    EXPECT_NE(out_.str().find(c.says), std::string::npos) << out_.str();
  }
}

TEST_F(Cli, SolveShowsTheLinksOfEachSolution) {
  EXPECT_EQ(Run({"solve", Write("u.txt", "AA\n..\n")}), kExitUnique);
  EXPECT_NE(out_.str().find("A A\n| |\nA-A\n"), std::string::npos) << out_.str();
}

TEST_F(Cli, MalformedFilesNameLineAndColumn) {
  const std::pair<const char*, const char*> cases[] = {
      {"A.A\n.?.\n", "bad.txt:2:2: "},
      {"4::0,1;2,3;\n", "bad.txt:1:12: "},
      {"3::0,1,2;3,4,5;6\n", "bad.txt:1:16: line 3 needs two end points"},
  };
  for (const auto& [text, where] : cases) {
    EXPECT_EQ(Run({"solve", Write("bad.txt", text)}), kExitError);
    EXPECT_NE(err_.str().find(where), std::string::npos) << err_.str();
  }
  EXPECT_EQ(Run({"solve", (dir_ / "missing.txt").string()}), kExitError);
  EXPECT_EQ(Run({"frobnicate"}), kExitError);
  EXPECT_EQ(Run({"generate", "--out", dir_.string()}), kExitError);
}

TEST_F(Cli, CheckFailsOnAnIncompletePack) {
  const auto pack = dir_ / "pack";
  std::filesystem::create_directories(pack);
  std::ofstream(pack / "stage_1.txt") << "5,v1::0,1,2,3,4;5,6,7,8,9;10,11,12,13,14,19,24,23,22,21,20;15,16,17,18\n";
  EXPECT_EQ(Run({"check", pack.string(), "--threads", "2"}), kExitError);
  EXPECT_NE(err_.str().find("stage 2: missing"), std::string::npos);
  EXPECT_NE(out_.str().find("stages passing: 1 of 900"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace stagegen
