// Durable typed key-value store for game preferences: held in memory, written to SQLite on Flush.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"

namespace eng {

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

  // Opens or creates the store file. An unreadable file is moved aside to "<file>.corrupt-<UTC time>" and
  // a fresh store takes its place. Returns false, with an error logged, when no file could be used; the
  // store then keeps working in memory. Changes still pending from before Open are kept over the file's
  // values (and stay pending); a store already open is closed first.
  bool Open(const std::filesystem::path& file);
  // Flushes, then closes; values stay readable in memory.
  void Close();

  bool HasKey(std::string_view key) const;
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;

  void SetInt(std::string_view key, int32_t v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every pending change in one transaction. On failure (or with no file open) keeps the changes
  // pending and returns false; the error is logged once, not at every flush that fails the same way.
  bool Flush();
  // Called after each flush that wrote the file: where the file is a copy of the real storage (the
  // browser's, synced to IndexedDB), the platform copies it out then. Null: nothing.
  static void SetWrittenHook(std::function<void()> hook);

 private:
  template <class T>
  T Get(std::string_view key, T def) const;
  prefs::PrefValue* Slot(std::string_view key);
  void MarkDirty(std::string_view key);

  prefs::PrefMap values_;
  prefs::KeySet dirty_;  // keys written or deleted since the last flush
  bool clear_pending_ = false;
  std::unique_ptr<prefs::PrefFile> file_;
  std::filesystem::path path_;
  bool memory_only_ = false;      // Open failed and said so; flushes stay quiet
  std::string last_flush_error_;  // the failure last logged, so a lasting one is logged once
};

// The folder for saved data: override_dir if set (the app's --data-dir), else $TETHER_DATA_DIR, else
// $XDG_DATA_HOME/tether, else ~/.local/share/tether. Creates it; a failure is logged.
std::filesystem::path DataDirectory(const std::optional<std::filesystem::path>& override_dir = std::nullopt);

}  // namespace eng
