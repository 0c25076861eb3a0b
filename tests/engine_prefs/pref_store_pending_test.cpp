// Writes and deletes wait in memory until Flush: what reaches disk, what doesn't, and failed flushes.
#include <sqlite3.h>

#include "prefs_test_util.h"

namespace {

using eng::PrefStore;
using prefs_test::PrefsTest;

// Sets and deletes keys on one PrefStore, then opens a second store on the same file to see what
// reached disk. In the first three tests the inner braces destroy the first store before that
// reopen, so unflushed changes are gone by then. Later tests cover changes made before Open and a
// Flush blocked by another SQLite connection, where the changes must stay pending.
TEST_F(PrefsTest, ReadsSeePendingWritesButOnlyFlushedOnesSurviveAReopen) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
    store.SetInt("level", 1);
    store.SetString("name", "ada");
    EXPECT_EQ(store.GetInt("level"), 1);
    ASSERT_TRUE(store.Flush());

    // An overwrite, a new key and a delete, none of them flushed. The reopened store must still
    // give 1 and "ada" and have no volume.
    store.SetInt("level", 2);
    store.SetFloat("volume", 0.5f);
    store.DeleteKey("name");
    EXPECT_EQ(store.GetInt("level"), 2);
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    EXPECT_FALSE(store.HasKey("name"));
  }  // dropped without a flush
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(File()));
  EXPECT_EQ(reopened.GetInt("level"), 1);
  EXPECT_EQ(reopened.GetString("name"), "ada");
  EXPECT_FALSE(reopened.HasKey("volume"));
}

TEST_F(PrefsTest, DeletesReachDiskOnFlush) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
    for (const char* key : {"a", "b", "c", "d"}) store.SetInt(key, 1);
    ASSERT_TRUE(store.Flush());
    store.DeleteKey("a");
    // The file already holds b = 1, so dropping the pending 2 isn't enough: the delete must still
    // remove the stored row.
    store.SetInt("b", 2);
    store.DeleteKey("b");  // written then deleted before a flush
    store.DeleteKey("c");
    store.SetInt("c", 3);     // deleted then written again
    store.DeleteKey("none");  // never existed
    store.SetInt("e", 5);
    store.DeleteKey("e");             // never reached disk
    store.Close();                    // flushes
    EXPECT_EQ(store.GetInt("c"), 3);  // still readable in memory after Close
  }
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(File()));
  EXPECT_FALSE(reopened.HasKey("a"));
  EXPECT_FALSE(reopened.HasKey("b"));
  EXPECT_EQ(reopened.GetInt("c"), 3);
  EXPECT_EQ(reopened.GetInt("d"), 1);
  EXPECT_FALSE(reopened.HasKey("e"));
  // Deleting a key that was never stored must not be reported as an error.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PrefsTest, DeleteAllIsPendingAndKeepsLaterWrites) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
    for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
    ASSERT_TRUE(store.Flush());
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
  }
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_TRUE(store.HasKey("a")) << "DeleteAll reached disk without a flush";
    store.DeleteAll();
    // Written after the clear, so Flush has to empty the table before it writes. In the other
    // order b and d would be lost.
    store.SetInt("b", 5);
    store.SetString("d", "new");
    EXPECT_EQ(store.GetInt("b"), 5);
    EXPECT_FALSE(store.HasKey("c"));
    ASSERT_TRUE(store.Flush());
  }
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(File()));
  EXPECT_FALSE(reopened.HasKey("a"));
  EXPECT_EQ(reopened.GetInt("b"), 5);
  EXPECT_FALSE(reopened.HasKey("c"));
  EXPECT_EQ(reopened.GetString("d"), "new");
}

TEST_F(PrefsTest, WritesMadeBeforeOpenAreKeptOverTheFile) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
    store.SetInt("width", 800);
    store.SetInt("height", 600);
    store.SetInt("scale", 1);
    ASSERT_TRUE(store.Flush());
  }
  PrefStore store;
  store.SetInt("width", 1024);
  store.DeleteKey("height");  // only ever applied to memory
  store.SetInt("gone", 1);
  // With no file open this drops the pending 1024 and "gone" but isn't carried over to the file:
  // height is still 600 after Open.
  store.DeleteAll();
  store.SetInt("width", 1280);
  EXPECT_FALSE(store.Flush()) << "nothing is open, so nothing was written";
  ASSERT_EQ(log_.lines().size(), 1u);

  ASSERT_TRUE(store.Open(File()));
  // The pending 1280 wins over the 800 on disk, while height and scale come from the file.
  EXPECT_EQ(store.GetInt("width"), 1280);
  EXPECT_EQ(store.GetInt("height"), 600);
  EXPECT_FALSE(store.HasKey("gone"));
  ASSERT_TRUE(store.Flush());
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(File()));
  EXPECT_EQ(reopened.GetInt("width"), 1280);
  EXPECT_EQ(reopened.GetInt("height"), 600);
  EXPECT_EQ(reopened.GetInt("scale"), 1);
}

TEST_F(PrefsTest, FailedFlushKeepsChangesPendingForTheNextOne) {
  PrefStore store;
  ASSERT_TRUE(store.Open(File()));
  store.SetInt("kept", 1);
  ASSERT_TRUE(store.Flush());

  // Another connection holds the write lock, as a second game instance mid-flush would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once. A plain BEGIN takes none until its first write, so the
  // flush below would succeed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("score", 42);
  store.DeleteKey("kept");
  EXPECT_FALSE(store.Flush());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find(File().string()), std::string::npos) << log_.lines()[0];
  EXPECT_EQ(store.GetInt("score"), 42);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Nothing is set again between the two flushes, so score and the deleted key can only reach disk
  // if the failed flush kept them.
  EXPECT_TRUE(store.Flush());
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(File()));
  EXPECT_EQ(reopened.GetInt("score"), 42);
  EXPECT_FALSE(reopened.HasKey("kept"));
}

}  // namespace
