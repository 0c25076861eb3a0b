// stagegen solve and check through RunCli: exit codes and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli.h"
#include "model/board_code.h"
#include "solver/rng.h"
#include "solver_names.h"

namespace stagegen {
namespace {

// Runs the stagegen commands in-process through RunCli and checks the exit code together with the
// text on the two streams. A test writes its boards as files in a folder of its own, passes their
// paths as arguments, and searches the output for the part that matters, since times and paths
// vary. Verdicts go to the output stream and complaints to the error stream; several tests rely on
// that split by counting lines. Two helpers build boards too large to settle, for the tests of the
// time and memory bounds.
class Cli : public testing::Test {
 protected:
  void SetUp() override {
    // One folder a test: ctest runs them as parallel processes, and several write the same names.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(TETHER_BINARY_DIR) / "stagegen_cli_test" / info->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }

  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (dir_ / name).string();
    // Binary mode keeps the line ends as given, which matters where a message names a line and
    // column.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  int Run(std::vector<std::string> args) {
    // Both streams are emptied first, so after a call they hold the text of that run alone.
    out_.str("");
    err_.str("");
    return RunCli(args, out_, err_);
  }

  // With one line per board solved, this is the number of verdicts printed.
  long Lines() const {
    const std::string o = out_.str();
    return std::count(o.begin(), o.end(), '\n');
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
  // The first board has its ends at cells 0 and 2, and 0-1-3-2 is the one path that fills it. On
  // the open 3 x 3 board a snake along the rows and one along the columns both work. In the last,
  // the ends fill the board and touch only diagonally, so no path can join them.
  const Case cases[] = {
      {"A.\nA.\n", kExitUnique, ": unique; plain grid, 2 x 2, 1 pairs;"},
      {"5::0,1,2,3,4;5,6,7,8,9;10,11,12,13,14,19,24,23,22,21,20;15,16,17,18\n", kExitUnique,
       ": unique; stage text, 5 x 5, 4 pairs;"},
      {"A..\n...\n..A\n", kExitSeveral, ": several solutions;"},
      {"AB\nBA\n", kExitNoSolution, ": no solution covers every cell;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Run({"solve", Write("board.txt", c.text)}), c.code);
    EXPECT_NE(out_.str().find(c.says), std::string::npos) << out_.str();
  }
}

TEST_F(Cli, SolveTakesBoardCodes) {
  // Stage 1's code, two pairs with room to wander, corner pairs that must cross, and a typo.
  EXPECT_EQ(Run({"solve", "--code", "10408-AJN8Z-4PWP"}), kExitUnique);
  EXPECT_NE(out_.str().find(": unique; board code, 5 x 5, 4 pairs;"), std::string::npos) << out_.str();
  // Cells are numbered row by row, so on a 5 x 5 board 0 and 4 are the top corners, and 20 and 23
  // lie in the bottom row. The code for `none` joins opposite corners twice over, 0 to 24 and 4 to
  // 20, which cannot be done without crossing.
  const std::string several = board_code::Encode({5, {{0, 4}, {20, 23}}});
  const std::string none = board_code::Encode({5, {{0, 24}, {4, 20}}});
  EXPECT_EQ(Run({"solve", "--code", several}), kExitSeveral);
  EXPECT_EQ(Run({"solve", "--code", none}), kExitNoSolution);
  // Codes and files together: the worst verdict is the exit code, one line each.
  EXPECT_EQ(Run({"solve", "--code", several, "--code", "10408-AJN8Z-4PWP", Write("u.txt", "AA\n..\n")}), kExitSeveral);
  EXPECT_EQ(Lines(), 3);
  // The last character differs from the valid code above, and the check built into the code
  // catches it.
  EXPECT_EQ(Run({"solve", "--code", "10408-AJN8Z-4PWQ"}), kExitError);
  EXPECT_NE(err_.str().find("code 10408-AJN8Z-4PWQ: the check does not match"), std::string::npos) << err_.str();
  // An option left without its value is an error, not an empty code.
  EXPECT_EQ(Run({"solve", "--code"}), kExitError);
}

TEST_F(Cli, PrintDrawsTheSolution) {
  EXPECT_EQ(Run({"solve", "--print", Write("u.txt", "AA\n..\n")}), kExitUnique);
  // The leading line break ties the match to the start of a row, so the drawing has to begin
  // there.
  EXPECT_NE(out_.str().find("\nAA\nAA\n"), std::string::npos) << out_.str();
  // Two covers that colour the cells alike are told apart by their links.
  EXPECT_EQ(Run({"solve", "--print", Write("two.txt", "A..\n...\n..A\n")}), kExitSeveral);
  EXPECT_NE(out_.str().find("another solution:\n"), std::string::npos) << out_.str();
  // This is the start of the row-wise snake: along the top to the third cell, then down from it.
  // The coloured grid would be all A for either cover.
  EXPECT_NE(out_.str().find("A-A-A\n    |\n"), std::string::npos) << out_.str();
  // --first stops at a solution without a proof, and draws it too.
  EXPECT_EQ(Run({"solve", "--first", "--print", Write("two.txt", "A..\n...\n..A\n")}), kExitUnique);
  EXPECT_NE(out_.str().find("solved (uniqueness not checked)"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("\nAAA\nAAA\nAAA\n"), std::string::npos) << out_.str();
  // With --first the search ends at one cover, so no second drawing may follow although this board
  // has one.
  EXPECT_EQ(out_.str().find("another"), std::string::npos) << out_.str();
}

TEST_F(Cli, SolveTakesSeveralFilesOneLineEachAndTheWorstExit) {
  const std::string unique = Write("one.txt", "A.\nA.\n"), none = Write("none.txt", "AB\nBA\n");
  // The unsolvable board in the middle decides the exit code, and the board after it is still
  // solved.
  EXPECT_EQ(Run({"solve", unique, none, unique}), kExitNoSolution);
  EXPECT_EQ(Lines(), 3) << out_.str();
  EXPECT_EQ(Run({"solve", unique, Write("bad.txt", "A?\n"), none}), kExitError);
  // The unreadable file gets no verdict line, so two lines remain of three files, and its error
  // outranks even "no solution".
  EXPECT_EQ(Lines(), 2) << out_.str();
}

TEST_F(Cli, JsonGivesEachResultWithItsWorkAndTime) {
  const std::string unique = Write("one.txt", "A.\nA.\n");
  // A plain result, a file name with a quote that must be escaped, and a folder in place of a
  // file. The folder turns the exit code into an error, yet the other two results are still
  // reported.
  EXPECT_EQ(Run({"solve", "--json", unique, Write("quo\"te.txt", "A..\n...\n..A\n"), dir_.string()}), kExitError);
  const std::string j = out_.str();
  EXPECT_EQ(j.front(), '[') << j;
  EXPECT_NE(j.find("\"result\": \"unique\", \"kind\": \"plain grid\", \"width\": 2, \"height\": 2, \"pairs\": 1, "
                   "\"solutions\": 1, \"ms\": "),
            std::string::npos)
      << j;
  EXPECT_NE(j.find("\"nodes\": 1, \"trial_moves\": 0"), std::string::npos) << j;
  // The path as cell numbers on the 2 x 2 board: right to 1, down to 3, left to 2.
  EXPECT_NE(j.find("\"solution\": [[0,1,3,2]]"), std::string::npos) << j;
  EXPECT_NE(j.find("quo\\\"te.txt\", \"result\": \"several\""), std::string::npos) << j;
  // The failed argument gets an entry of its own, and the array is closed after it, so the output
  // stays valid JSON.
  EXPECT_NE(j.find("\"result\": \"error\", \"error\": \"is a folder\"}\n]\n"), std::string::npos) << j;
}

// A board with 16 pairs on 64 x 64, each pair's ends on opposite chessboard
// shades so that no quick rule refutes it: far beyond what can be settled.
std::string HugeBoard() {
  const int n = 64;
  std::string g(n * n, '.');
  // A fixed seed, so the same board is built on each run.
  Rng rng(5);
  for (int k = 0; k < 16; ++k)
    for (int shade = 0; shade < 2; ++shade)
      for (;;) {
        const int c = static_cast<int>(rng.Below(n * n));
        // Draws again until the cell is free and of the wanted shade. The 32 ends take few of the
        // 4096 cells, so this ends quickly. Steps alternate shades, so a path between opposite
        // shades covers as many of one as of the other, which fits a board with 2048 of each;
        // counting shades therefore proves nothing.
        if (g[c] != '.' || (c / n + c % n) % 2 != shade) continue;
        g[c] = static_cast<char>('A' + k);
        break;
      }
  std::string text;
  for (int r = 0; r < n; ++r) text += g.substr(r * n, n) + "\n";
  return text;
}

// A 64 x 64 stage of 16 snakes, four rows each: a valid stage whose proof
// takes far longer than a test may.
std::string SnakeStage() {
  const int n = 64;
  std::string text = "64,v1::";
  for (int k = 0; k < 16; ++k) {
    for (int i = 0; i < 4 * n; ++i) {
      // Odd rows of a snake run backwards, so that consecutive cells touch. For k = 0, i = 63 is
      // cell 63 at the right edge and i = 64 is row 1, column 63, which is cell 127 just below it.
      // A snake has 4 x 64 = 256 cells, and 16 of them fill all 4096.
      const int r = 4 * k + i / n, c = (i / n) % 2 ? n - 1 - i % n : i % n;
      if (i) text += ',';
      text += std::to_string(r * n + c);
    }
    text += k < 15 ? ";" : "\n";
  }
  return text;
}

TEST_F(Cli, BoundsTurnIntoGaveUp) {
  const std::string huge = Write("huge.txt", HugeBoard());
  // The smallest memory setting used here; 0 is refused further down.
  EXPECT_EQ(Run({"solve", "--memory", "1", huge}), kExitGaveUp);
  EXPECT_NE(out_.str().find("gave up (memory bound)"), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"solve", "--timeout", "0.2", huge}), kExitGaveUp);
  EXPECT_NE(out_.str().find("gave up (time limit)"), std::string::npos) << out_.str();
  // The limit must also hold for a named strategy and for a search that needs just one cover.
  EXPECT_EQ(Run({"solve", "--first", "--timeout", "0.2", "--strategy", "search", huge}), kExitGaveUp);
  // Without --timeout the default bound stops it (shortened here; 60 s in use).
  out_.str("");
  // Called directly because Run has no way to pass the default limit, which is the last argument.
  EXPECT_EQ(RunCli({"solve", huge}, out_, err_, 0.2), kExitGaveUp);
  EXPECT_NE(out_.str().find("gave up (time limit)"), std::string::npos) << out_.str();
  // Zero, a negative number, text that is no number, and a number too large are refused as
  // arguments; they do not count as giving up.
  for (const char* bad : {"0", "-1", "x", "1e99"}) EXPECT_EQ(Run({"solve", "--timeout", bad, huge}), kExitError) << bad;
  EXPECT_EQ(Run({"solve", "--memory", "0", huge}), kExitError);
  // check: one stage that cannot be settled in time no longer keeps the
  // check from finishing; it is reported as a proof that gave up.
  const auto pack = dir_ / "huge_pack";
  std::filesystem::remove_all(pack);
  std::filesystem::create_directories(pack);
  // A pack holds 900 stages, so all of them are written, with the same quick board in each. That
  // leaves stage 7 as the one possible cause of a failure.
  for (int s = 1; s <= 900; ++s)
    std::ofstream(pack / ("stage_" + std::to_string(s) + ".txt"))
        << "5,v1::0,1,2,3,4;5,6,7,8,9;10,11,12,13,14,19,24,23,22,21,20;15,16,17,18\n";
  // Opening the file again replaces the quick board written by the loop.
  std::ofstream(pack / "stage_7.txt") << SnakeStage();
  EXPECT_EQ(Run({"check", pack.string(), "--threads", "2", "--timeout", "0.3"}), kExitGaveUp);
  EXPECT_NE(err_.str().find("stage 7: gave up: time limit"), std::string::npos) << err_.str();
  EXPECT_NE(out_.str().find("stages passing: 899 of 900"), std::string::npos) << out_.str();
}

TEST_F(Cli, ConstructionFindsButNeverProves) {
  const std::string open = Write("open.txt", "A....B\n......\n..CC..\n......\n......\nA....B\n");
  // Without --first the command has to say whether the solution is the only one, which
  // construction cannot do, so the request itself is refused.
  EXPECT_EQ(Run({"solve", "--strategy", "construct", open}), kExitError);
  EXPECT_NE(err_.str().find("add --first"), std::string::npos) << err_.str();
  // With --first, the exit code for a unique board means only that a cover was found; the text
  // says that uniqueness was not checked.
  EXPECT_EQ(Run({"solve", "--first", "--print", "--strategy", "construct", open}), kExitUnique);
  EXPECT_NE(out_.str().find("solved (uniqueness not checked)"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find(" by construct ("), std::string::npos) << out_.str();
  // A board with no cover: construction cannot tell, so it gives up.
  EXPECT_EQ(Run({"solve", "--first", "--strategy", "construct", Write("none.txt", "AB\nBA\n")}), kExitGaveUp);
  EXPECT_NE(out_.str().find("gave up (no cover found in the tries allowed)"), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"solve", "--first", "--json", "--strategy", "construct", Write("none.txt", "AB\nBA\n")}), kExitGaveUp);
  // JSON gives the reason as a short word in a field, where the plain output has a sentence.
  EXPECT_NE(out_.str().find("\"gave_up\": \"tries\""), std::string::npos) << out_.str();
  // The portfolio still settles it.
  EXPECT_EQ(Run({"solve", "--first", Write("none.txt", "AB\nBA\n")}), kExitNoSolution);
}

TEST_F(Cli, TheDiveFindsAndProvesNoneOnlyBySearchingItAll) {
  const std::string open = Write("open.txt", "A....B\n......\n..CC..\n......\n......\nA....B\n");
  EXPECT_EQ(Run({"solve", "--strategy", "dive", open}), kExitError);
  EXPECT_NE(err_.str().find("--strategy dive finds a solution but cannot count them; add --first"), std::string::npos)
      << err_.str();
  EXPECT_EQ(Run({"solve", "--first", "--strategy", "dive", open}), kExitUnique);
  EXPECT_NE(out_.str().find(" by dive ("), std::string::npos) << out_.str();
  // The pairs join opposite corners and would have to cross. The dive can search a board this
  // small to the end, so it answers "no solution" where construction could only give up.
  EXPECT_EQ(Run({"solve", "--first", "--strategy", "dive", Write("none.txt", "A.B\n...\nB.A\n")}), kExitNoSolution);
}

TEST_F(Cli, TheClauseSearchCountsFindsAndProvesNone) {
  // No --first here: this strategy can count, so it is allowed to tell several solutions from one.
  EXPECT_EQ(Run({"solve", "--strategy", "sat", Write("several.txt", "A..\n...\n..A\n")}), kExitSeveral);
  EXPECT_EQ(Run({"solve", "--strategy", "sat", Write("u.txt", "AA\n..\n")}), kExitUnique);
  EXPECT_NE(out_.str().find(" by sat ("), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"solve", "--strategy", "sat", Write("none.txt", "A.B\n...\nB.A\n")}), kExitNoSolution);
  const std::string open = Write("open.txt", "A....B\n......\n..CC..\n......\n......\nA....B\n");
  // The same strategy under --first stops at a cover and makes no claim about others, as the text
  // checked next shows.
  EXPECT_EQ(Run({"solve", "--first", "--print", "--strategy", "sat", open}), kExitUnique);
  EXPECT_NE(out_.str().find("solved (uniqueness not checked)"), std::string::npos) << out_.str();
}

TEST_F(Cli, SolveOnAFolderSaysItIsAFolder) {
  EXPECT_EQ(Run({"solve", dir_.string()}), kExitError);
  EXPECT_NE(err_.str().find(dir_.string() + " is a folder"), std::string::npos) << err_.str();
  // The reverse mistake: check works on a folder, and here it is given a file.
  EXPECT_EQ(Run({"check", Write("plain.txt", "A.\nA.\n")}), kExitError);
  EXPECT_NE(err_.str().find("is not a folder"), std::string::npos) << err_.str();
}

TEST_F(Cli, GenerateRefusesBeforeBuilding) {
  const std::string file = Write("not_a_folder.txt", "x");
  // Size 14 would take minutes to build: the refusal must come first.
  EXPECT_EQ(Run({"generate", "--seed", "1", "--out", file, "--size", "14"}), kExitError);
  EXPECT_NE(err_.str().find(file + " is not a folder"), std::string::npos) << err_.str();
  // Progress text would contain this word, so its absence shows that no stage was built before the
  // refusal.
  EXPECT_EQ(err_.str().find("generated"), std::string::npos) << err_.str();
  // A folder cannot be made beneath a plain file, so this is refused as well.
  EXPECT_EQ(Run({"generate", "--seed", "1", "--out", file + "/sub", "--size", "14"}), kExitError);
  // Without --pairs the sizes come from the pack plan, which ends at 14, so 64 is turned down with
  // a message that names the range.
  EXPECT_EQ(Run({"generate", "--seed", "1", "--out", (dir_ / "gen64").string(), "--size", "64"}), kExitError);
  EXPECT_NE(err_.str().find("the pack plan has no stages of size 64 (its sizes run from 5 to 14)"), std::string::npos)
      << err_.str();
  // A refused command must not leave an empty output folder behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "gen64"));
  // Giving --pairs lifts the plan's range but not all limits: size 26 is refused here, and so are
  // nine pairs on a 6 x 6 board in the next call.
  EXPECT_EQ(Run({"generate", "--seed", "1", "--out", (dir_ / "g").string(), "--size", "26", "--pairs", "9"}),
            kExitError);
  EXPECT_EQ(Run({"generate", "--seed", "1", "--out", (dir_ / "g").string(), "--size", "6", "--pairs", "9"}),
            kExitError);
}

TEST_F(Cli, GenerateBoardsOfAnySizeWithAPairCount) {
  const auto out = dir_ / "boards";
  std::filesystem::remove_all(out);
  for (const char* style : {"dense", "sparse"}) {
    // Both styles write to the same folder, and the second run replaces the files of the first.
    // The assert ends the test if a run fails, as the boards of the earlier style would otherwise
    // be solved in its place.
    ASSERT_EQ(Run({"generate", "--seed", "3", "--out", out.string(), "--size", "7", "--pairs", "4", "--count", "2",
                   "--style", style, "--threads", "2"}),
              0)
        << err_.str();
    for (const char* name : {"stage_1.txt", "stage_2.txt"}) {
      const std::string path = (out / name).string();
      // Generated boards are held to the full check: solving without --first proves that the
      // solution is the only one.
      ASSERT_EQ(Run({"solve", path}), kExitUnique) << style << " " << out_.str();
      EXPECT_NE(out_.str().find("stage text, 7 x 7, 4 pairs"), std::string::npos) << out_.str();
    }
  }
}

// The sparse style's checks run on budgets of work and states, never the
// clock, so a seed makes the same boards however busy the machine is.
TEST_F(Cli, SparseBoardsRepeatForASeed) {
  // Read as raw bytes, so that the comparison covers line ends too.
  auto read = [](const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string first;
  for (const char* name : {"sparse_a", "sparse_b"}) {
    // Separate folders, so the second run cannot pass by leaving the first run's file in place.
    const auto out = dir_ / name;
    std::filesystem::remove_all(out);
    ASSERT_EQ(Run({"generate", "--seed", "11", "--out", out.string(), "--size", "8", "--pairs", "4", "--style",
                   "sparse", "--threads", "1"}),
              0)
        << err_.str();
    const std::string text = read(out / "stage_1.txt");
    // Two empty files would compare equal, and an empty text would also make the second round look
    // like the first one.
    ASSERT_FALSE(text.empty());
    if (first.empty()) {
      first = text;
    } else {
      EXPECT_EQ(text, first);
    }
  }
}

TEST_F(Cli, MalformedFilesNameLineAndColumn) {
  const std::pair<const char*, const char*> cases[] = {
      {"A.A\n.?.\n", "bad.txt:2:2: "},
      {"4::0,1;2,3::junk\n", "bad.txt:1:13: text after a second '::'"},
      {"3::0,1,2;3,4,5;6\n", "bad.txt:1:16: line 3 needs two end points"},
  };
  for (const auto& [text, where] : cases) {
    EXPECT_EQ(Run({"solve", Write("bad.txt", text)}), kExitError);
    EXPECT_NE(err_.str().find(where), std::string::npos) << err_.str();
  }
  EXPECT_EQ(Run({"solve", (dir_ / "missing.txt").string()}), kExitError);
  // An unknown command, and below it a generate call without a seed: both are errors, not cases
  // for a default.
  EXPECT_EQ(Run({"frobnicate"}), kExitError);
  EXPECT_EQ(Run({"generate", "--out", dir_.string()}), kExitError);
}

TEST_F(Cli, CheckFailsOnAnIncompletePack) {
  const auto pack = dir_ / "pack";
  std::filesystem::create_directories(pack);
  // One valid stage and nothing else. It still counts as passing in the summary, while the gaps,
  // beginning with stage 2, make the pack as a whole fail.
  std::ofstream(pack / "stage_1.txt") << "5,v1::0,1,2,3,4;5,6,7,8,9;10,11,12,13,14,19,24,23,22,21,20;15,16,17,18\n";
  EXPECT_EQ(Run({"check", pack.string(), "--threads", "2"}), kExitError);
  EXPECT_NE(err_.str().find("stage 2: missing"), std::string::npos);
  EXPECT_NE(out_.str().find("stages passing: 1 of 900"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace stagegen
