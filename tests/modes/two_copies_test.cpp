// The app as two copies on one data folder, and its exit while the network hangs: the second copy
// says the game is already open and ends without touching the store; the folder is free again once
// the first ends, even by SIGKILL; a collector that never answers does not hold the exit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/app_process.h"
#include "services/loopback_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Copy {
  pid_t pid = -1;
  fs::path err;
};

// Starts the app headless on `dir`'s data folder with `script`; its error output goes to a file.
Copy Start(const fs::path& dir, const std::string& name, const std::string& script,
           const std::vector<std::string>& env = {}, bool stageOne = false) {
  Copy c;
  c.err = dir / (name + ".err");
  c.pid = test_app::Start({dir, name, script, stageOne, c.err, env});
  return c;
}

// The exit status, or -1 when it has not ended within `limit`.
int Wait(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(10ms);
  }
  return -1;
}

bool WaitFor(const fs::path& file, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::error_code ec;
  while (std::chrono::steady_clock::now() < end && !fs::exists(file, ec)) std::this_thread::sleep_for(20ms);
  return fs::exists(file, ec);
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AppCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tether-copies-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(AppCopies, TheSecondCopySaysTheGameIsOpenAndTheFolderIsFreeAfterACrash) {
  Copy first = Start(dir, "first", "wait 1\nshot up\nwait 3600\n");
  ASSERT_TRUE(WaitFor(dir / "first" / "up.png", 60s));
  const auto storeBefore = fs::last_write_time(dir / "data" / "prefs.sqlite");

  Copy second = Start(dir, "second", "wait 1\nshot second\nquit\n");
  EXPECT_EQ(Wait(second.pid, 30s), 3);
  EXPECT_NE(Read(second.err).find("Tether is already open"), std::string::npos) << Read(second.err);
  EXPECT_FALSE(fs::exists(dir / "second" / "second.png"));  // it never ran the game
  EXPECT_EQ(fs::last_write_time(dir / "data" / "prefs.sqlite"), storeBefore);

  // The first one crashes: the kernel drops its lock, and the next copy plays.
  kill(first.pid, SIGKILL);
  Wait(first.pid, 10s);
  Copy third = Start(dir, "third", "wait 1\nshot third\nquit\n");
  EXPECT_EQ(Wait(third.pid, 60s), 0) << Read(third.err);
  EXPECT_TRUE(fs::exists(dir / "third" / "third.png"));
}

TEST_F(AppCopies, AnAnalyticsCollectorThatNeverAnswersDoesNotHoldTheExit) {
  LoopbackServer hung;
  std::atomic<int> accepted{0};
  hung.server.Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
    ++accepted;
    while (!hung.releasing) std::this_thread::sleep_for(5ms);
    res.status = 200;
  });
  // Stage 1's start popup is a report: the collector gets a batch, which hangs.
  Copy c = Start(dir, "hung", "wait 3\nshot played\nwait 1\nquit\n",
                 {"TETHER_ANALYTICS_URL=" + hung.Url("/collect"), "TETHER_ANALYTICS_BATCH_SECONDS=0.05"}, true);
  ASSERT_TRUE(WaitFor(dir / "hung" / "played.png", 60s));
  for (int i = 0; i < 500 && accepted == 0; ++i) std::this_thread::sleep_for(10ms);
  // A batch is out and hanging when the script quits; the collector's 10 s timeout must not matter.
  EXPECT_EQ(Wait(c.pid, 5s), 0) << Read(c.err);
  EXPECT_GE(accepted, 1);
  // What it did not answer waits for the next launch.
  EXPECT_TRUE(fs::exists(dir / "data" / "analytics.jsonl.outbox"));
  if (Wait(c.pid, 0ms) == -1) kill(c.pid, SIGKILL);
}

}  // namespace
