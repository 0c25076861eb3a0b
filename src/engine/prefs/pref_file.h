// The preference store's SQLite file: open and check it, read every row, write one batch atomically.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"
#include "engine/prefs/sqlite_util.h"

namespace eng::prefs {

enum class OpenStatus {
  kOk,
  kUnreadable,  // garbage, damaged or another program's database: safe to move aside
  kFailed,      // can't be used now (no access, locked, newer format): must be left alone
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
  // Opens file, turning a new or empty file into an empty store, and loads every row into rows.
  OpenResult Open(const std::filesystem::path& file, PrefMap& rows);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  // Applies clear_all, then changes, in one transaction: on failure nothing changes and error says why.
  bool Write(bool clear_all, std::span<const PrefChange> changes, std::string& error);

 private:
  OpenResult Check(bool& fresh);
  OpenResult CheckIntegrity();
  OpenResult Configure(bool fresh);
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
