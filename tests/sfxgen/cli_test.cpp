// The sfxgen command line: usage errors and an output folder that cannot be made.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analysis.h"
#include "generate.h"

namespace {

// Drives the command line in-process: run passes the arguments to sfx::run_cli with string streams
// in place of the console and returns the exit code with both texts. The tests tell apart code 2
// for wrong usage, 1 for a folder that cannot be made and 0 for success. Those that name an output
// folder keep it inside a TempDir.
struct CliResult {
  int code;
  std::string out, err;
};

// Puts the program name in front, as in argv, so callers list only the real arguments. The
// pointers are not copied and must stay valid during the call.
CliResult run(std::vector<const char*> args) {
  std::ostringstream out, err;
  args.insert(args.begin(), "sfxgen");
  const int code = sfx::run_cli(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(SfxCli, WrongArgumentsPrintUsageAndFail) {
  // No argument, two arguments and one empty argument. The first element spells out its type so
  // the compiler can work out the type of the list.
  for (const auto& args : {std::vector<const char*>{}, {"a", "b"}, {""}}) {
    const CliResult r = run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("usage: sfxgen OUT_DIR"), std::string::npos);
  }
  // Asking for help is not an error: the text goes to out, not err, and the code is 0.
  const CliResult help = run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage"), std::string::npos);
}

TEST(SfxCli, UnwritableOutputFolderIsAClearErrorAndTouchesNothing) {
  sfxtest::TempDir dir;
  // A regular file where a folder must go: fails for root too, unlike permission bits.
  const auto blocker = dir.path() / "assets";
  std::ofstream(blocker) << "keep me";
  const CliResult r = run({blocker.c_str()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("sfxgen: cannot create folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(blocker.string()), std::string::npos) << r.err;
  // Reads the blocker back to show that the failed run neither replaced nor emptied it.
  std::ifstream in(blocker);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST(SfxCli, WritesTheSetIntoTheFolder) {
  sfxtest::TempDir dir;
  // Neither "new" nor "assets" exists yet, so the run has to create the parent folder as well.
  const auto out = dir.path() / "new" / "assets";
  const CliResult r = run({out.c_str()});
  EXPECT_EQ(r.code, 0) << r.err;
  for (const auto& f : sfx::catalogue()) EXPECT_TRUE(std::filesystem::is_regular_file(out / f.path)) << f.path;
}

}  // namespace
