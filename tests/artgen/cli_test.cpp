// The artgen command: usage errors and unwritable outputs fail clearly and leave files alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "art_fixture.h"

namespace {

struct CliResult {
  int code;
  std::string output;
};

CliResult RunArtgen(const std::string& args) {
  const std::string cmd = std::string(ARTGEN_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  CliResult r{-1, {}};
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(ArtgenCli, WithoutAnOutputDirPrintsUsage) {
  const CliResult r = RunArtgen("");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("usage: artgen OUT_DIR"), std::string::npos);
}

TEST(ArtgenCli, OutputThatCannotBeADirectoryFailsAndKeepsTheFile) {
  // A plain file where the Sprites folder should go (works as root too, unlike permissions).
  const auto dir = artgen_test::FreshDir("cli");
  { std::ofstream(dir / "Sprites") << "keep me"; }
  const CliResult r = RunArtgen((dir).string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("cannot create directory"), std::string::npos) << r.output;
  std::ifstream in(dir / "Sprites");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep me");
  std::filesystem::remove_all(dir);
}

}  // namespace
