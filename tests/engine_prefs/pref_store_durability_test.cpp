// A flushed value survives the process being killed at any moment, and the file always opens cleanly.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "prefs_test_util.h"

namespace {

using eng::PrefStore;
using prefs_test::FilesStartingWith;
using prefs_test::PrefsTest;

std::string RoundKey(int round) { return "round." + std::to_string(round); }
std::string MarkerKey(int round) { return "marker." + std::to_string(round); }
// Large enough that the WAL fills and checkpoints while the writer runs.
std::string Payload(int round) { return std::string(3000, static_cast<char>('a' + round % 26)); }

// Child process: flushes round after round and reports each round whose Flush returned.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int report_fd) {
  PrefStore store;
  if (!store.Open(file)) _exit(2);
  for (int round = 0; round < 1'000'000; ++round) {
    store.SetInt(RoundKey(round), round);
    store.SetString("payload", Payload(round));
    store.SetInt(MarkerKey(round), round);
    store.DeleteKey(MarkerKey(round - 1));
    store.SetInt("last", round);
    if (!store.Flush()) _exit(3);
    if (write(report_fd, &round, sizeof round) != sizeof round) _exit(4);
  }
  _exit(0);
}

// Reads one report, waiting at most a few seconds; false at end of stream or timeout.
bool ReadReport(int fd, int& round, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) != 1) return false;
  return read(fd, &round, sizeof round) == sizeof round;
}

struct Attempt {
  int rounds_before_kill;  // wait for this many reported flushes first
  int max_delay_us;        // then kill after a random delay up to this
};

TEST_F(PrefsTest, FlushedValuesSurviveSigkill) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // From "during Open and table creation" to "deep in the loop, past WAL checkpoints".
  const Attempt attempts[] = {{0, 0}, {0, 3000}, {1, 2000}, {1, 5000}, {10, 20000}, {60, 20000}};

  for (const Attempt& attempt : attempts) {
    const std::filesystem::path file = dir_.path() / ("kill-" + std::to_string(&attempt - attempts) + ".db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(file, fds[1]);
    }
    close(fds[1]);

    int confirmed = -1;
    for (int i = 0; i < attempt.rounds_before_kill; ++i) ASSERT_TRUE(ReadReport(fds[0], confirmed, 5000));
    const int delay_us = std::uniform_int_distribution<int>(0, attempt.max_delay_us)(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, exit " << WEXITSTATUS(status);
    for (int round; ReadReport(fds[0], round, 0);) confirmed = round;
    close(fds[0]);

    SCOPED_TRACE("killed after " + std::to_string(delay_us) + "us, last confirmed round " + std::to_string(confirmed));
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(log_.lines().empty()) << log_.lines()[0];
    EXPECT_TRUE(FilesStartingWith(dir_.path(), file.filename().string() + ".corrupt").empty());

    // The kill may land between a commit and its report, so one round more than confirmed may be there.
    const int last = store.GetInt("last", -1);
    EXPECT_GE(last, confirmed);
    EXPECT_LE(last, confirmed + 1);
    for (int round = 0; round <= last; ++round) ASSERT_EQ(store.GetInt(RoundKey(round), -1), round);
    // Each round landed whole or not at all.
    EXPECT_FALSE(store.HasKey(RoundKey(last + 1)));
    if (last >= 0) {
      EXPECT_EQ(store.GetString("payload"), Payload(last));
      EXPECT_TRUE(store.HasKey(MarkerKey(last)));
      EXPECT_FALSE(store.HasKey(MarkerKey(last - 1)));
    }
  }
}

}  // namespace
