// The preference store's SQLite file: open and check it, read every row, write one batch atomically.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/ports/background.h"
#include "engine/ports/storage.h"
#include "engine/prefs/pref_value.h"
#include "engine/prefs/sqlite_util.h"

namespace eng::prefs {

enum class OpenStatus {
  kOk,
  kUnreadable,  // garbage, damaged or another program's database: safe to move aside
  kFailed,      // can't be used now (no access, locked, newer format): must be left alone
  kReadOnly,    // read (rows are loaded) but cannot be written: its journal is not ours to write
};

struct OpenResult {
  OpenStatus status = OpenStatus::kOk;
  std::string error;
};

// One change to write: a value to store, or a delete when value is null.
struct PrefChange {
  std::string_view key;
  const PrefValue* value;
};

class PrefFile {
 public:
  // Opens the store SQLite finds at `where` (`shown` names it in log lines), turning a new or
  // empty database into an empty store, and loads every row into rows. A write never waits
  // for a lock another process holds: it fails at once as busy.
  OpenResult Open(const StoreLocation& where, const std::filesystem::path& shown, PrefMap& rows);
  // Opens a store that Open has already checked, for writing only, waiting up to `busyMs` for a
  // lock (background work and the last try at exit; never the main thread in play).
  OpenResult OpenForWrite(const StoreLocation& where, int busyMs);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  void SetBusyTimeout(int ms);
  // Applies clear_all, then changes, in one transaction: on failure nothing changes and error says why,
  // and busy says whether another holder of the lock was the reason. A set `cancel` seen once the lock is
  // held rolls back instead of committing (a newer write is about to be made).
  bool Write(bool clear_all, std::span<const PrefChange> changes, std::string& error, bool* busy = nullptr,
             const CancelFlag* cancel = nullptr);

 private:
  OpenResult Check(bool& fresh);
  OpenResult Prepared();
  OpenResult ProbeWrite();
  OpenResult CheckIntegrity();
  OpenResult Configure(bool fresh, bool wal);
  OpenResult Load(PrefMap& rows);
  OpenResult Fail(int rc, std::string_view what);
  void SetCheckpointOnClose(bool on);
  int Store(std::string_view key, const PrefValue& value);

  std::filesystem::path file_;
  DbPtr db_;  // declared first so statements are finalized before it closes
  StmtPtr upsert_;
  StmtPtr delete_;
  StmtPtr delete_all_;
};

}  // namespace eng::prefs
