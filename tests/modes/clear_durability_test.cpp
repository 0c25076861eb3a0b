// A clear is on disk from the move that made it: the app killed with SIGKILL a few tenths of a second
// later, long before the result shows, or quit during the finish animation, keeps the stars, the best
// time and the last cleared stage, and starts again on them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/app_process.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

// Stage 1 of the pack (5 x 5) from its start popup to its last move; the ending is each case's.
constexpr const char* kClearStageOne = R"(wait 1.2
down 540 1220
up 540 1220
wait 2.8
drag 151 571 929 571 16
drag 151 766 929 766 16
down 151 960
move 346 960
move 540 960
move 734 960
move 929 960
move 929 1154
move 929 1349
move 734 1349
move 540 1349
move 346 1349
move 151 1349
up 151 1349
drag 151 1154 734 1154 12
)";

pid_t RunApp(const fs::path& dir, const std::string& script, const std::string& name, bool direct = true) {
  return test_app::Start({dir, name, script, direct});
}

bool WaitFor(const fs::path& file, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    std::error_code ec;
    if (fs::exists(file, ec)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(ClearDurability, TheClearSurvivesAKillOrAQuitBeforeTheResultShows) {
  struct Case {
    const char* name;
    const char* ending;  // after the last move
    bool kill;           // killed once the marker shot is written; otherwise the script quits
  } cases[] = {
      {"killed", "wait 0.3\nshot cleared\nwait 3600\n", true},
      {"quit", "wait 2.5\nquit\n", false},
  };
  for (const Case& c : cases) {
    const fs::path dir = fs::temp_directory_path() / ("tether-kill-" + std::to_string(getpid()) + "-" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);

    const pid_t app = RunApp(dir, std::string(kClearStageOne) + c.ending, "first");
    ASSERT_GT(app, 0);
    int status = 0;
    if (c.kill) {
      const bool shown = WaitFor(dir / "first" / "cleared.png", std::chrono::seconds(120));
      kill(app, SIGKILL);
      waitpid(app, &status, 0);
      ASSERT_TRUE(shown) << c.name << ": the marker shot never came";
      ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
    } else {
      waitpid(app, &status, 0);
      ASSERT_TRUE(WIFEXITED(status)) << c.name;
    }

    // The app starts again on the same folder and quits normally.
    const pid_t again = RunApp(dir, "wait 1\nshot again\nquit\n", "second");
    waitpid(again, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;

    eng::PrefStore store;
    ASSERT_TRUE(store.Open(dir / "data" / "prefs.sqlite"));
    EXPECT_EQ(store.GetInt("stage_star_1"), 3) << c.name << ": five moves on five pairs";
    EXPECT_GT(store.GetFloat("stage_score_1", -1.f), 1.f) << c.name;
    EXPECT_EQ(store.GetInt("last_cleared_stage"), 1) << c.name;
    store.Close();
    fs::remove_all(dir);
  }
}

int RunToEnd(const fs::path& dir, const std::string& script, const std::string& name, bool direct) {
  const pid_t pid = RunApp(dir, script, name, direct);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A first launch straight into a stage, then plain launches (and the other way round): the one-time
// clean-up of old stores never takes the progress a launch of this build made.
TEST(ClearDurability, ProgressOfAStageLaunchSurvivesTheNextPlainLaunchInEitherOrder) {
  const std::string clearAndQuit = std::string(kClearStageOne) + "wait 3.2\nquit\n";
  for (const bool stageFirst : {true, false}) {
    SCOPED_TRACE(stageFirst ? "--stage first" : "plain first");
    const fs::path dir = fs::temp_directory_path() / ("tether-order-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!stageFirst) {
      ASSERT_EQ(RunToEnd(dir, "wait 1\nquit\n", "plain0", false), 0);
    }
    ASSERT_EQ(RunToEnd(dir, clearAndQuit, "stage", true), 0);
    ASSERT_EQ(RunToEnd(dir, "wait 1\nquit\n", "plain1", false), 0);
    ASSERT_EQ(RunToEnd(dir, "wait 1\nquit\n", "plain2", false), 0);

    eng::PrefStore store;
    ASSERT_TRUE(store.Open(dir / "data" / "prefs.sqlite"));
    EXPECT_EQ(store.GetInt("stage_star_1"), 3);
    EXPECT_EQ(store.GetInt("last_cleared_stage"), 1);
    EXPECT_EQ(store.GetInt("global_build"), 1);
    store.Close();
    fs::remove_all(dir);
  }
}

}  // namespace
