// A store that can't be opened or written says why once and keeps running in memory; no signal ends the game.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/file_size_limit.h"
#include "prefs_test_util.h"

namespace {

namespace fs = std::filesystem;
using eng::PrefStore;
using prefs_test::PrefsTest;
using prefs_test::WriteBytes;

// Drives PrefStore into failures to open and to write, and checks that it logs one message, keeps
// its values in memory and doesn't end the process. The parameterized test builds a bad path per
// UnopenableCase and then uses the store as if nothing had happened. The write failure needs a
// lowered process limit, so it runs in a forked child that reports through its exit code. The
// parent then reopens the file to see what reached the disk.
struct UnopenableCase {
  const char* name;
  // Returns the store path to try, given a scratch folder.
  fs::path (*make)(const fs::path& dir);
  const char* cause;  // what the one message must say
};

class UnopenableStoreTest : public PrefsTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableStoreTest, SaysWhyOnceThenRunsQuietlyInMemory) {
  const fs::path file = GetParam().make(dir_.path());
  // An empty path is how a case says it can't be set up here; only read_only_folder returns one.
  if (file.empty()) GTEST_SKIP() << "running as root: permissions are not enforced";
  PrefStore store;
  EXPECT_FALSE(store.Open(file));
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find(GetParam().cause), std::string::npos) << log_.lines()[0];
  EXPECT_NE(log_.lines()[0].find("'" + file.string() + "'"), std::string::npos) << log_.lines()[0];

  for (int i = 0; i < 3; ++i) {
    store.SetInt("volume", i);
    // Flush has to report failure each time, yet the value just set must read back, and none of
    // the three rounds may add a log line.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("volume"), i);
  }
  EXPECT_EQ(log_.lines().size(), 1u) << log_.lines().back();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnopenableStoreTest,
    ::testing::Values(UnopenableCase{"missing_folder", [](const fs::path& d) { return d / "gone" / "prefs.db"; },
                                     "does not exist"},
                      UnopenableCase{"file_for_a_folder",
                                     [](const fs::path& d) {
                                       WriteBytes(d / "plain", "x");
                                       return d / "plain" / "prefs.db";
                                     },
                                     "is not a folder"},
                      UnopenableCase{"read_only_folder",
                                     [](const fs::path& d) {
                                       if (geteuid() == 0) return fs::path();
                                       fs::create_directory(d / "ro");
                                       // 0500 lets the owner list and enter the folder but not
                                       // create files in it. Root bypasses such permissions, hence
                                       // the check above.
                                       chmod((d / "ro").c_str(), 0500);
                                       return d / "ro" / "prefs.db";
                                     },
                                     "no permission"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs body in a child process and returns its wait status, so a limit or a signal stays there.
template <class Body>
int InChild(Body body) {
  const pid_t pid = fork();
  // _exit skips the exit handlers and buffered output inherited from the test runner, which belong
  // to the parent.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(PrefsTest, FileSizeLimitFailsFlushesLikeAFullDiskAndSaysSoOnce) {
  const fs::path file = File();
  // Assertions failing in the child would not reach the parent's results, so each step has its own
  // exit code: 12, for example, means a flush succeeded despite the limit.
  const int status = InChild([&] {
    // By default, a write past the limit raises SIGXFSZ, which kills the process. With the signal
    // ignored the write returns an error instead.
    eng::IgnoreFileSizeLimitSignal();
    PrefStore store;
    if (!store.Open(file)) return 10;
    store.SetInt("kept", 7);
    if (!store.Flush()) return 11;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    // Only the soft limit is lowered, because an unprivileged process can raise that again up to
    // the hard limit.
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    log_.Clear();
    for (int i = 0; i < 3; ++i) {
      // Each value is 200 KiB against a limit of 64 KiB, so none of these flushes can fit.
      store.SetString("big." + std::to_string(i), std::string(200 * 1024, 'x'));
      if (store.Flush()) return 12;
    }
    if (log_.lines().size() != 1) return 13;
    setrlimit(RLIMIT_FSIZE, &saved);  // space comes back: everything pending goes in
    if (!store.Flush()) return 14;
    store.Close();
    return 0;
  });
  // Checked first because WEXITSTATUS means something only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);

  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(file));
  EXPECT_EQ(reopened.GetInt("kept"), 7);
  // big.2 was set while flushes were failing, so its presence shows that the pending changes were
  // kept and written by the later flush.
  EXPECT_EQ(reopened.GetString("big.2").size(), 200u * 1024);
}

}  // namespace
