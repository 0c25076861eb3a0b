// A store locked by another process, and journals an earlier session could not write: a flush never
// waits for a lock on the main thread, what it could not write lands by background work once the
// lock goes (one line when writing stops, one when it works again), and the exit makes a last,
// bounded try; a read-only -shm is mended at open so the game can save again; a store of a newer
// version is left exactly as it was found.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/desktop/thread_background_work.h"
#include "prefs_test_util.h"

namespace {

using namespace prefs_test;
using eng::PrefStore;
using namespace std::chrono_literals;

// Another program's connection holding the write lock (WAL) until Release.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~LockHolder() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

fs::path JournalOf(const fs::path& file, const char* suffix) { return fs::path(file.native() + suffix); }

// The value as another program reads it from the file, or -1.
int FileInt(const fs::path& file, const char* key) {
  sqlite3* db = nullptr;
  int out = -1;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(stmt) == SQLITE_ROW) out = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

class LockedStore : public PrefsTest {
 protected:
  void SetUp() override { old_ = eng::BackgroundWork::Install(std::make_shared<eng::desktop::ThreadBackgroundWork>()); }
  void TearDown() override { eng::BackgroundWork::Install(old_); }
  // Delivers background work until the store has nothing pending (or 10 s).
  bool DeliverUntilWritten(PrefStore& store) {
    for (int i = 0; i < 1000 && store.pendingChanges(); ++i) {
      eng::BackgroundWork::Get().Deliver();
      std::this_thread::sleep_for(10ms);
    }
    return store.pendingChanges() == 0;
  }
  std::shared_ptr<eng::BackgroundWork> old_;
};

TEST_F(LockedStore, AFlushDoesNotWaitForTheLockAndItsValuesLandOnceTheLockGoes) {
  PrefStore store;
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("hint", 10);
  ASSERT_TRUE(store.Flush());

  auto holder = std::make_unique<LockHolder>(File());
  // The lock goes 100 ms after the flush has started: a flush that waited for it (the old 200 ms
  // busy wait) would succeed; one that never waits has already given up.
  std::atomic<bool> flushing{false};
  std::thread release([&] {
    while (!flushing) std::this_thread::yield();
    std::this_thread::sleep_for(100ms);
    holder->Release();
  });
  store.SetInt("hint", 9);
  flushing = true;
  EXPECT_FALSE(store.Flush());
  release.join();
  // More changes during the outage: one line for the whole outage, the newest values win.
  store.SetInt("hint", 8);
  store.SetInt("last_cleared_stage", 3);
  EXPECT_FALSE(store.retrying() && store.pendingChanges() == 0);
  ASSERT_TRUE(DeliverUntilWritten(store));
  EXPECT_EQ(FileInt(File(), "hint"), 8);
  EXPECT_EQ(FileInt(File(), "last_cleared_stage"), 3);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("could not write"), std::string::npos) << log_.lines()[0];
}

TEST_F(LockedStore, ALockHeldForLongIsRetriedUntilItGoesAndTheExitMakesABoundedLastTry) {
  PrefStore store;
  ASSERT_TRUE(store.Open(File()));
  LockHolder holder(File());
  store.SetInt("hint", 4);
  EXPECT_FALSE(store.Flush());
  // A second or so of frames while the lock stays: tries come and fail, quietly.
  for (int i = 0; i < 100; ++i) {
    eng::BackgroundWork::Get().Deliver();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(store.pendingChanges(), 1u);
  EXPECT_EQ(log_.lines().size(), 1u);
  // The exit while the lock is still held: the last try waits briefly, then the value is given up
  // (said once, already), and nothing half-written reaches the file.
  store.Close();
  holder.Release();
  EXPECT_EQ(FileInt(File(), "hint"), -1);
  EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(LockedStore, TheExitsLastTryLandsWhenTheLockGoesWithinItsBound) {
  PrefStore store;
  ASSERT_TRUE(store.Open(File()));
  auto holder = std::make_unique<LockHolder>(File());
  store.SetInt("hint", 6);
  EXPECT_FALSE(store.Flush());
  std::thread release([&] {
    std::this_thread::sleep_for(100ms);
    holder->Release();
  });
  store.Close();
  release.join();
  EXPECT_EQ(FileInt(File(), "hint"), 6);
}

// A newer version's store is not ours to change: not a byte, and no journal files beside it.
TEST_F(PrefsTest, ANewerVersionsStoreGainsNoJournalFiles) {
  RunSql(File(),
         "PRAGMA journal_mode = WAL; PRAGMA application_id = 1413829704; PRAGMA user_version = 2;"
         "CREATE TABLE future (x);");
  ASSERT_FALSE(fs::exists(JournalOf(File(), "-wal")));
  const std::string before = ReadBytes(File());
  {
    PrefStore store;
    EXPECT_FALSE(store.Open(File()));
    store.SetInt("hint", 1);
    store.Close();
  }
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_FALSE(fs::exists(JournalOf(File(), "-wal")));
  EXPECT_FALSE(fs::exists(JournalOf(File(), "-shm")));
}

// Runs body as an ordinary user (root may write any file, so a read-only journal means nothing to it).
template <class Body>
int AsOrdinaryUserDo(const fs::path& dir, Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      if (chown(dir.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(PrefsTest, AReadOnlyShmLeftBehindIsMendedAtOpenAndTheGameSavesAgain) {
  const fs::path file = File();
  const int rc = AsOrdinaryUserDo(dir_.path(), [&] {
    {
      PrefStore store;
      if (!store.Open(file)) return 10;
      store.SetInt("hint", 7);
      if (!store.Flush()) return 11;
    }
    // What a session that could only read leaves behind: its index of the WAL, read-only.
    WriteBytes(JournalOf(file, "-shm"), std::string(32768, '\0'));
    chmod(JournalOf(file, "-shm").c_str(), 0444);
    log_.Clear();
    PrefStore store;
    if (!store.Open(file)) return 12;
    if (store.GetInt("hint") != 7) return 13;
    store.SetInt("hint", 6);
    if (!store.Flush()) return 14;  // the old store opened "fine" and failed here, every session
    if (log_.lines().size() != 1 || log_.lines()[0].find("-shm") == std::string::npos) return 15;
    return 0;
  });
  ASSERT_EQ(rc, 0);
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(file));
  EXPECT_EQ(reopened.GetInt("hint"), 6);
}

}  // namespace
