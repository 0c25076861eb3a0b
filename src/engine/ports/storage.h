// The storage port: where the preference store keeps its database. Not a key-value API: every
// platform runs the same SQLite store (same keys, integrity check, corrupt-file handling) and
// fills in only where its pages live (a file on the desktop, a file of the browser's synced
// file system, memory in tests), the single-writer rule (one copy of the game writes a data
// folder; another copy is told so and does not open it for writing), and the file-side chores
// around a database (setting a damaged one aside, mending journals it cannot write). It also
// keeps the data folder's small files (the services' caches, outbox and schedule, the picture
// cache) where the store is, so a service never reaches a file system of its own.
// Main thread only (the small files' calls excepted: below), no blocking, no exceptions: answers
// are values.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace eng {

// What SQLite opens for a store.
struct StoreLocation {
  std::string sqliteName;  // given to sqlite3_open_v2
  int sqliteFlags = 0;     // added to READWRITE | CREATE (SQLITE_OPEN_URI for a URI name)
  bool wal = true;         // the platform keeps a WAL journal beside the database
};

// What a read of one of the data folder's small files found.
struct DataFileRead {
  std::optional<std::string> bytes;  // none: no file, or nothing usable (then set aside or unreadable)
  std::string note;                  // a line for the log, or empty
};

enum class WriterClaim {
  kOwned,          // this copy writes the folder until it releases it or ends
  kHeldByAnother,  // another copy of the game has it open: do not write
  kUnavailable,    // no lock can be taken here (say why, go on as the only writer)
};

class Storage {
 public:
  virtual ~Storage() = default;

  virtual StoreLocation Locate(const std::filesystem::path& store) = 0;
  // The single-writer rule for the store's data folder. Released by ReleaseWriter or when the
  // process ends in any way (a crash included).
  virtual WriterClaim ClaimWriter(const std::filesystem::path& store, std::string* why) = 0;
  virtual void ReleaseWriter(const std::filesystem::path& store) = 0;
  virtual bool Exists(const std::filesystem::path& store) = 0;
  // Before an open: journal files beside the store that this copy cannot write (left by a
  // session that could only read it) are mended when that is safe. Returns a line saying what
  // was mended or what could not be, or empty when there was nothing to do.
  virtual std::string MendJournals(const std::filesystem::path& store) = 0;
  // After an open that must leave the store as it was found (a newer version's file): removes
  // the empty journal files the open itself created.
  virtual void DropNewJournals(const std::filesystem::path& store) = 0;
  // Sets a damaged store aside under a new name, with its journals; returns the new name, or
  // empty with `error` set (then no fresh store may be made in its place).
  virtual std::filesystem::path MoveAside(const std::filesystem::path& store, std::string* error) = 0;
  // Plain words for why the store cannot be used (its folder, its rights), or empty.
  virtual std::string WhyNotUsable(const std::filesystem::path& store) = 0;
  // The folder of the game's saved data (the store, the services' small files, the picture
  // cache): `override_dir` when one is given (the desktop's --data-dir), else the platform's own.
  virtual std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& override_dir) = 0;

  // ---- The data folder's small files ----
  // Named by their path in the data folder ("<data>/reminders.json"): on the desktop and in the
  // browser they are those files (plain files by default, which any platform with a file
  // system keeps; the browser's are in IndexedDB), in a MemoryStorage they live in memory. Each
  // answer says what it set aside or could not do as lines for the log (`what` names the file
  // in them), so a caller on a background job hands them to the main thread. Unlike the rest of
  // the port these are safe on any thread (the picture cache reads in background work).
  //
  // The bytes of `file`. Anything that is not a readable regular file of at most `maxBytes` (a
  // folder in its place, a huge file) is set aside under a ".corrupt-<UTC time>" name; a missing
  // file is simply none.
  virtual DataFileRead ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string_view what);
  // The last `bytes` bytes of a regular file (all of a shorter one); none when there is no file.
  virtual std::optional<std::string> ReadFileTail(const std::filesystem::path& file, size_t bytes);
  // The size of a regular file; none when there is none.
  virtual std::optional<unsigned long long> FileSize(const std::filesystem::path& file);
  // Replaces `file` whole (a reader never sees half of it), making its folder. What stands in the
  // way (a folder at its name, a file at its folder's) is set aside first, said in `notes`.
  // Empty when written, else why not (the old file is then unchanged).
  virtual std::string ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string_view what,
                                  std::vector<std::string>* notes);
  // Adds `bytes` at the end of `file` (made when missing); empty or why not.
  virtual std::string AppendFile(const std::filesystem::path& file, std::string_view bytes, std::string_view what,
                                 std::vector<std::string>* notes);
  // Removes a file; true when none is left.
  virtual bool RemoveFile(const std::filesystem::path& file);
  // Renames `from` over `to`; empty or why not.
  virtual std::string RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
  // A damaged file (or a folder in its place) goes under "<file>.corrupt-<UTC time>"; the caller
  // goes on with defaults. Returns the log line naming `what`, `why` and where it went.
  virtual std::string SetFileAside(const std::filesystem::path& file, std::string_view what, std::string_view why);
  // When something other than a regular file stands at `file`, sets it aside so a writer can
  // replace it; the log line, or empty when the path was free or a regular file.
  virtual std::string ClearFilePath(const std::filesystem::path& file, std::string_view what);

  // The platform's port; a MemoryStorage until a platform installs its own.
  static Storage& Get();
  static std::shared_ptr<Storage> Shared();
  // Installs `storage` (null: back to a fresh MemoryStorage); returns the one it replaces.
  static std::shared_ptr<Storage> Install(std::shared_ptr<Storage> storage);
};

// Databases in memory, kept for as long as this object lives (across closes and reopens of
// the store, so a test can restart the world on the same "disk"), through SQLite's memdb.
// Another MemoryStorage is another disk. The writer claim is per data folder: a second claim while
// one is held is another copy of the game (another tab), told so.
class MemoryStorage : public Storage {
 public:
  MemoryStorage();
  ~MemoryStorage() override;
  StoreLocation Locate(const std::filesystem::path& store) override;
  WriterClaim ClaimWriter(const std::filesystem::path& store, std::string* why) override;
  void ReleaseWriter(const std::filesystem::path& store) override;
  bool Exists(const std::filesystem::path& store) override;
  std::string MendJournals(const std::filesystem::path&) override { return {}; }
  void DropNewJournals(const std::filesystem::path&) override {}
  std::filesystem::path MoveAside(const std::filesystem::path& store, std::string* error) override;
  std::string WhyNotUsable(const std::filesystem::path&) override { return {}; }
  // A name only ("/tether-memory-<n>"): nothing is made on any file system.
  std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& override_dir) override;

  // The small files, in memory (a map of names; a name set aside is renamed in it).
  DataFileRead ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string_view what) override;
  std::optional<std::string> ReadFileTail(const std::filesystem::path& file, size_t bytes) override;
  std::optional<unsigned long long> FileSize(const std::filesystem::path& file) override;
  std::string ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string_view what,
                          std::vector<std::string>* notes) override;
  std::string AppendFile(const std::filesystem::path& file, std::string_view bytes, std::string_view what,
                         std::vector<std::string>* notes) override;
  bool RemoveFile(const std::filesystem::path& file) override;
  std::string RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::string SetFileAside(const std::filesystem::path& file, std::string_view what, std::string_view why) override;
  std::string ClearFilePath(const std::filesystem::path&, std::string_view) override { return {}; }

  // Tests: the store's pages as a file would hold them (empty when there is none), and
  // putting such bytes in place of the store (garbage included).
  std::string Bytes(const std::filesystem::path& store);
  void Put(const std::filesystem::path& store, const std::string& bytes);
  // Tests: the small files' names, in order.
  std::vector<std::string> FileNames() const;

 private:
  struct Db;
  Db& Find(const std::filesystem::path& store);
  struct Files;
  std::unique_ptr<Files> files_;
  std::map<std::string, std::unique_ptr<Db>> dbs_;
  std::map<std::string, bool> claimed_;
  int disk_;
  int serial_ = 0;
};

}  // namespace eng
