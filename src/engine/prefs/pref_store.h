// Durable typed key-value store for game preferences: held in memory, written to SQLite on Flush.
// Where the database lives, and who may write it, is the storage port's (engine/ports/storage.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/prefs/pref_value.h"

namespace eng {

class BackgroundWork;
class Storage;
namespace prefs {
class PrefFile;
}

// Reads see every write at once; writes, deletes and DeleteAll reach disk only on Flush.
// Reading a key as another type than it was written returns the default. Main thread only.
class PrefStore {
 public:
  // Process-wide store used by the game; starts empty, in memory, until Open().
  static PrefStore& Instance();

  PrefStore();
  // Drops unflushed changes: call Close() or Flush() first to keep them.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens or creates the store `file` through the storage port. An unreadable file is moved aside to
  // "<file>.corrupt-<UTC time>" and a fresh store takes its place. Returns false, with an error logged,
  // when no file could be used; the store then keeps working in memory. Another copy of the game holding
  // the data folder is one such case (anotherCopyHasIt() says so): nothing is read or written then.
  // Changes still pending from before Open are kept over the file's values (and stay pending); a store
  // already open is closed first.
  bool Open(const std::filesystem::path& file);
  // The last try at the file (waiting a little for a lock, the only wait there is), then closes and
  // lets the data folder go; values stay readable in memory.
  void Close();
  bool anotherCopyHasIt() const { return another_copy_; }
  // Changes not yet on disk; a background write of them is on its way (tests).
  size_t pendingChanges() const { return dirty_.size() + (clear_pending_ ? 1 : 0); }
  bool retrying() const { return retry_ != 0; }

  bool HasKey(std::string_view key) const;
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;

  void SetInt(std::string_view key, int32_t v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every pending change in one transaction, at once: it never waits for a lock. On failure (or
  // with no file open) keeps the changes pending and returns false; a store that is locked or failing is
  // written again by background work until a write succeeds. One line is logged when writing starts to
  // fail and one when it works again.
  bool Flush();
  // Called after each flush that wrote the file: where the file is a copy of the real storage (the
  // browser's, synced to IndexedDB), the platform copies it out then. Null: nothing.
  static void SetWrittenHook(std::function<void()> hook);

 private:
  template <class T>
  T Get(std::string_view key, T def) const;
  prefs::PrefValue* Slot(std::string_view key);
  void MarkDirty(std::string_view key);
  bool WriteNow(bool last);
  void Failed(const std::string& error);
  void Recovered();
  void Retry();
  void CancelRetry();

  prefs::PrefMap values_;
  // Keys written or deleted since the last flush, each with the change count it was last marked at,
  // so a background write takes off only what has not changed since it copied it.
  std::unordered_map<std::string, uint64_t, prefs::KeyHash, std::equal_to<>> dirty_;
  uint64_t changes_ = 0;
  bool clear_pending_ = false;
  uint64_t clear_at_ = 0;
  std::unique_ptr<prefs::PrefFile> file_;
  std::filesystem::path path_;
  bool memory_only_ = false;  // Open failed and said so; flushes stay quiet
  bool another_copy_ = false;
  bool claimed_ = false;              // the data folder's writer claim is ours
  std::shared_ptr<Storage> storage_;  // the port this store was opened through
  std::shared_ptr<BackgroundWork> work_;
  uint64_t retry_ = 0;  // background write in flight
  double retry_delay_ = 0;
  std::string failing_;  // the failure logged when writing stopped working; empty: it works
};

// The folder for saved data, as the storage port has it (ports/storage.h): override_dir if set (the
// app's --data-dir), else the platform's own (the desktop's XDG data folder).
std::filesystem::path DataDirectory(const std::optional<std::filesystem::path>& override_dir = std::nullopt);

}  // namespace eng
