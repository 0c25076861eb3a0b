// A file that isn't a readable store is moved aside for a fresh one; a file that is merely unusable now is left alone.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <random>

#include "engine/prefs/move_aside.h"
#include "prefs_test_util.h"

namespace {

namespace fs = std::filesystem;
using eng::PrefStore;
using prefs_test::FilesStartingWith;
using prefs_test::PrefsTest;
using prefs_test::ReadBytes;
using prefs_test::RunSql;
using prefs_test::WriteBytes;

std::string RandomBytes(size_t size) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// Writes key.0 to key.<keys-1>, each holding 100 bytes, and closes the store so that callers can
// cut or edit the file. It returns void because ASSERT_TRUE needs that, and a failed ASSERT leaves
// only this helper, not the test that called it.
void MakeStore(const fs::path& file, int keys) {
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  for (int i = 0; i < keys; ++i) store.SetString("key." + std::to_string(i), std::string(100, 'v'));
  store.Close();
}

// "prefs.db.corrupt-yyyymmddThhmmss"
bool IsAsideName(std::string_view name) {
  constexpr std::string_view kPrefix = "prefs.db.corrupt-";
  // The stamp is 15 characters: 8 for the date, the 'T' and 6 for the time, as in 20231114T221320.
  // That puts the 'T' at index 8.
  if (!name.starts_with(kPrefix) || name.size() != kPrefix.size() + 15) return false;
  const std::string_view stamp = name.substr(kPrefix.size());
  for (size_t i = 0; i < stamp.size(); ++i) {
    if (i == 8 ? stamp[i] != 'T' : !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
  }
  return true;
}

// Appends to the file name itself, so prefs.db becomes prefs.db-wal. The path operator / would
// name an entry inside prefs.db instead.
fs::path WithSuffix(const fs::path& file, const char* suffix) { return fs::path(file.native() + suffix); }

// make must leave something at the given path that Open refuses as a store; the test then compares
// the moved file with exactly those bytes.
struct UnreadableCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

class UnreadableStoreTest : public PrefsTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsMovedAsideAndAFreshStoreTakesItsPlace) {
  GetParam().make(File());
  // Both facts are taken before Open, which moves the file away and puts a fresh one under the
  // same name.
  const std::string original = ReadBytes(File());
  const bool had_wal = fs::exists(WithSuffix(File(), "-wal"));

  {
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
    const auto asides = FilesStartingWith(dir_.path(), "prefs.db.corrupt-");
    ASSERT_EQ(asides.size(), had_wal ? 2u : 1u);
    // The prefix also matches the WAL moved along with the store, so the main file is picked by
    // its ending and not by its place in the list.
    const fs::path aside = asides[0].native().ends_with("-wal") ? asides[1] : asides[0];
    EXPECT_TRUE(IsAsideName(aside.filename().string())) << aside;
    EXPECT_EQ(ReadBytes(aside), original);
    // SQLite finds a WAL by the database's name plus "-wal", so the pair has to keep matching
    // names after the move.
    EXPECT_EQ(fs::exists(WithSuffix(aside, "-wal")), had_wal);

    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find("'" + File().string() + "'"), std::string::npos) << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("'" + aside.string() + "'"), std::string::npos) << log_.lines()[0];

    // Several cases begin with a store that holds key.0; finding it here would mean old contents
    // had leaked into the fresh store.
    EXPECT_FALSE(store.HasKey("key.0"));
    EXPECT_EQ(store.GetInt("volume", 5), 5);
    store.SetInt("volume", 3);
    ASSERT_TRUE(store.Flush());
  }
  // Drops the line about the move, so the last check covers the second Open alone: the replacement
  // must open without a complaint.
  log_.Clear();
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(File()));
  EXPECT_EQ(reopened.GetInt("volume"), 3);
  EXPECT_FALSE(reopened.HasKey("key.0"));
  EXPECT_TRUE(log_.lines().empty()) << log_.lines()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableStoreTest,
    ::testing::Values(UnreadableCase{"random_bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192)); }},
                      UnreadableCase{"truncated_store",
                                     [](const fs::path& f) {
                                       // 300 values of 100 bytes are at least 30,000 bytes, so
                                       // halving the file cuts off pages that hold data.
                                       MakeStore(f, 300);
                                       fs::resize_file(f, fs::file_size(f) / 2);
                                     }},
                      UnreadableCase{
                          "another_programs_database",
                          [](const fs::path& f) {
                            // This is a sound SQLite file, so being able to open it as a database
                            // is not enough to accept it.
                            RunSql(
                                f,
                                "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1)");
                          }},
                      // Looks new (id 0, version 0, no tables) but its freelist points past the end.
                      UnreadableCase{"empty_database_with_a_bad_freelist",
                                     [](const fs::path& f) {
                                       // The 5000-byte blob does not fit in one default 4096-byte
                                       // page, so dropping the table leaves free pages for the
                                       // freelist.
                                       RunSql(f,
                                              "CREATE TABLE t (x); INSERT INTO t VALUES (randomblob(5000)); "
                                              "DROP TABLE t");
                                       std::string bytes = ReadBytes(f);
                                       ASSERT_GT(bytes.size(), 36u);
                                       // Bytes 32 to 35 of the SQLite header hold the first
                                       // freelist page, high byte first: 0x270f is 9999. The
                                       // length 4 is needed because the literal starts with a zero
                                       // byte and would otherwise make an empty string.
                                       bytes.replace(32, 4, std::string("\0\0\x27\x0f", 4));  // page 9999
                                       WriteBytes(f, bytes);
                                     }},
                      UnreadableCase{"store_without_its_table",
                                     [](const fs::path& f) {
                                       MakeStore(f, 3);
                                       // Dropping the table leaves the application id and version
                                       // in the header as they were, so only the missing table
                                       // gives this file away.
                                       RunSql(f, "DROP TABLE prefs");
                                     }},
                      // The WAL holds only the last flush; it has to stay with the file it belongs to.
                      UnreadableCase{"truncated_store_with_its_wal",
                                     [](const fs::path& f) {
                                       MakeStore(f, 300);
                                       const fs::path saved = WithSuffix(f, ".saved-wal");
                                       {
                                         PrefStore store;
                                         ASSERT_TRUE(store.Open(f));
                                         store.SetInt("key.0", 1);
                                         ASSERT_TRUE(store.Flush());
                                         // The WAL is copied while the store is open, because
                                         // SQLite folds it into the database and deletes it when
                                         // the last connection closes.
                                         fs::copy_file(WithSuffix(f, "-wal"), saved);
                                       }
                                       fs::resize_file(f, fs::file_size(f) / 2);
                                       // The copy goes back only after the store has closed and
                                       // the file has been cut, so no connection gets to use it
                                       // before the test's own Open.
                                       fs::rename(saved, WithSuffix(f, "-wal"));
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder in the store's place holds no store: it is moved aside whole, and the game saves again.
TEST_F(PrefsTest, AFolderInTheStoresPlaceIsMovedAsideAndAFreshStoreTakesItsPlace) {
  // Creating the parent of "inside" makes prefs.db itself a folder.
  fs::create_directories(File() / "inside");
  WriteBytes(File() / "inside" / "note.txt", "keep me");
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
    const auto asides = FilesStartingWith(dir_.path(), "prefs.db.corrupt-");
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(ReadBytes(asides[0] / "inside" / "note.txt"), "keep me");
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find("a folder stands in its place"), std::string::npos) << log_.lines()[0];
    store.SetInt("volume", 3);
    ASSERT_TRUE(store.Flush());
  }
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(File()));
  EXPECT_EQ(reopened.GetInt("volume"), 3);
}

TEST_F(PrefsTest, AnotherUnreadableFileDoesNotOverwriteTheFirstAside) {
  // Aside names count whole seconds, so these rounds can easily fall on the same stamp. Each round
  // overwrites the fresh store left by the one before, and all three texts must still be found
  // afterwards.
  for (int i = 0; i < 3; ++i) {
    WriteBytes(File(), "not a store " + std::to_string(i));
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
  }
  std::vector<std::string> contents;
  for (const fs::path& aside : FilesStartingWith(dir_.path(), "prefs.db.corrupt-"))
    contents.push_back(ReadBytes(aside));
  // Sorted by content, since names made within one second need not follow the order of the rounds.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"not a store 0", "not a store 1", "not a store 2"}));
}

TEST(AsidePath, NamesTheUtcTime) {
  EXPECT_EQ(eng::prefs::AsidePath("/data/prefs.db", 0), fs::path("/data/prefs.db.corrupt-19700101T000000"));
  // 1700000000 is 19675 days and 80000 seconds after the epoch, which gives 2023-11-14 and
  // 22:13:20. Local time would give another stamp on machines outside UTC.
  EXPECT_EQ(eng::prefs::AsidePath("/data/prefs.db", 1700000000), fs::path("/data/prefs.db.corrupt-20231114T221320"));
}

// Files that can't be used right now but may be fine: Open fails, nothing is moved, the store runs in memory.
struct UnusableCase {
  const char* name;
  // Makes the file unusable; whatever it returns is held while Open runs.
  std::function<std::shared_ptr<void>(const fs::path&)> make;
};

class UnusableStoreTest : public PrefsTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableStoreTest, IsLeftAloneAndTheStoreRunsInMemory) {
  // Declared before the store, so it is destroyed after it: a lock kept in hold lasts through the
  // Flush at the end as well.
  std::shared_ptr<void> hold = GetParam().make(File());
  const bool is_file = fs::is_regular_file(File());
  const std::string before = is_file ? ReadBytes(File()) : "";

  PrefStore store;
  EXPECT_FALSE(store.Open(File()));
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find(File().string()), std::string::npos) << log_.lines()[0];
  EXPECT_TRUE(FilesStartingWith(dir_.path(), "prefs.db.corrupt").empty());
  EXPECT_EQ(fs::is_regular_file(File()), is_file);
  if (is_file) {
    EXPECT_EQ(ReadBytes(File()), before);
  }

  store.SetInt("volume", 3);
  EXPECT_EQ(store.GetInt("volume"), 3);
  // Values can be set and read in memory, but Flush has to report that nothing reached the disk.
  EXPECT_FALSE(store.Flush());
}

// Raises the version of an otherwise good store, so the version alone makes Open refuse it.
// Nothing has to be held meanwhile, hence the null result.
std::shared_ptr<void> StoreWithVersion(const fs::path& f, int version) {
  MakeStore(f, 3);
  RunSql(f, ("PRAGMA user_version = " + std::to_string(version)).c_str());
  return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableStoreTest,
    ::testing::Values(UnusableCase{"newer_format", [](const fs::path& f) { return StoreWithVersion(f, 2); }},
                      UnusableCase{"locked_by_another_program",
                                   [](const fs::path& f) {
                                     MakeStore(f, 3);
                                     sqlite3* db = nullptr;
                                     sqlite3_open(f.c_str(), &db);
                                     // In WAL mode BEGIN EXCLUSIVE still lets other connections
                                     // read; the exclusive locking mode is what shuts them out
                                     // too.
                                     sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                                                  nullptr, nullptr);
                                     // The deleter closes the connection, which ends the open
                                     // transaction and frees the lock when the test lets go of the
                                     // pointer.
                                     return std::shared_ptr<void>(
                                         db, [](void* p) { sqlite3_close(static_cast<sqlite3*>(p)); });
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, LockedStoreOpensWithItsValuesOnceReleased) {
  MakeStore(File(), 3);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The same object is opened twice: a failed Open must leave it able to take up the file later.
  PrefStore store;
  EXPECT_FALSE(store.Open(File()));
  // Closing rolls back the empty transaction and gives up the lock, so the second Open finds the
  // three keys unchanged.
  sqlite3_close(other);
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.GetString("key.2"), std::string(100, 'v'));
}

}  // namespace
