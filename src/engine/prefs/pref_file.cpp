// Preference file on SQLite: opening, checking and setting up the file (WAL, synchronous=FULL).
#include "engine/prefs/pref_file.h"

#include <cstdint>

#include "engine/log.h"

namespace eng::prefs {
namespace {

// "TETH": marks the file as ours, so another program's database is never read as prefs.
constexpr int64_t kApplicationId = 0x54455448;
constexpr int64_t kFormatVersion = 1;
// The main thread never waits for a lock: a busy store is retried in the background instead.
constexpr int kBusyTimeoutMs = 0;

// The CHECK lets quick_check catch rows whose type and value disagree.
constexpr const char* kCreateSchema = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE prefs (
  key TEXT PRIMARY KEY NOT NULL,
  type INTEGER NOT NULL,
  value,
  CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)
      OR (type = 1 AND typeof(value) IN ('real', 'null'))
      OR (type = 2 AND typeof(value) = 'text'))
) WITHOUT ROWID;
PRAGMA application_id = 1413829704;
PRAGMA user_version = 1;
COMMIT;
)sql";
static_assert(kApplicationId == 1413829704 && kFormatVersion == 1, "keep kCreateSchema in step");

constexpr std::string_view kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr std::string_view kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr std::string_view kDeleteAll = "DELETE FROM prefs";

// Runs a one-row query; SQLITE_OK with the first column in out.
int QueryInt(sqlite3* db, std::string_view sql, int64_t& out) {
  int rc = SQLITE_OK;
  StmtPtr stmt = Prepare(db, sql, rc);
  if (!stmt) return rc;
  rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  out = sqlite3_column_int64(stmt.get(), 0);
  return SQLITE_OK;
}

int QueryText(sqlite3* db, std::string_view sql, std::string& out) {
  int rc = SQLITE_OK;
  StmtPtr stmt = Prepare(db, sql, rc);
  if (!stmt) return rc;
  rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  const auto* text = sqlite3_column_text(stmt.get(), 0);
  out.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
  return SQLITE_OK;
}

}  // namespace

OpenResult PrefFile::Open(const StoreLocation& where, const std::filesystem::path& shown, PrefMap& rows) {
  Close();
  file_ = shown;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(where.sqliteName.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | where.sqliteFlags, nullptr);
  db_.reset(raw);  // a handle comes back even on failure and must be closed
  if (rc != SQLITE_OK) {
    // A handle left set would make every later flush try this file again.
    OpenResult result = Fail(rc, "could not open it");
    Close();
    return result;
  }
  sqlite3_extended_result_codes(db_.get(), 1);
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
  // Closing would checkpoint a WAL into the file: not before we know the file is ours and sound.
  SetCheckpointOnClose(false);

  bool fresh = false;
  OpenResult result = Check(fresh);
  if (result.status == OpenStatus::kOk) result = Configure(fresh, where.wal);
  if (result.status == OpenStatus::kOk) result = Load(rows);
  if (result.status == OpenStatus::kOk) result = ProbeWrite();
  if (result.status != OpenStatus::kOk) {
    Close();
    return result;
  }
  SetCheckpointOnClose(true);  // so a clean Close leaves one file behind
  return result;
}

OpenResult PrefFile::OpenForWrite(const StoreLocation& where, int busyMs) {
  Close();
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(where.sqliteName.c_str(), &raw, SQLITE_OPEN_READWRITE | where.sqliteFlags, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    OpenResult result = Fail(rc, "could not open it");
    Close();
    return result;
  }
  sqlite3_extended_result_codes(db_.get(), 1);
  sqlite3_busy_timeout(db_.get(), busyMs);
  OpenResult result = Prepared();
  if (result.status != OpenStatus::kOk) Close();
  return result;
}

void PrefFile::SetBusyTimeout(int ms) {
  if (db_) sqlite3_busy_timeout(db_.get(), ms);
}

// A store whose journal cannot be written (a read-only -shm or -wal left by a session that could
// only read) opens and reads fine, then fails every write: found here, once, instead.
OpenResult PrefFile::ProbeWrite() {
  sqlite3* db = db_.get();
  const int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    Exec(db, "ROLLBACK");
    return {};
  }
  if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_PERM) {
    OpenResult result = Fail(rc, "it can be read but not written");
    result.status = OpenStatus::kReadOnly;
    return result;
  }
  return {};  // busy: another holder's transaction, not a fault of the file
}

void PrefFile::SetCheckpointOnClose(bool on) {
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

void PrefFile::Close() {
  upsert_.reset();
  delete_.reset();
  delete_all_.reset();
  db_.reset();
}

OpenResult PrefFile::Fail(int rc, std::string_view what) {
  OpenResult result;
  result.status = IsUnreadableCode(rc) ? OpenStatus::kUnreadable : OpenStatus::kFailed;
  result.error = std::string(what) + ": " + ErrorText(db_.get(), rc);
  return result;
}

// Reads only, so a file that turns out not to be ours is moved aside exactly as it was found.
OpenResult PrefFile::Check(bool& fresh) {
  sqlite3* db = db_.get();
  int64_t app_id = 0;
  int64_t version = 0;
  int64_t objects = 0;
  int rc = QueryInt(db, "PRAGMA application_id", app_id);
  if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
  if (rc == SQLITE_OK) rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects);
  if (rc != SQLITE_OK) return Fail(rc, "could not read it");

  fresh = app_id == 0 && version == 0 && objects == 0;
  if (!fresh) {
    if (app_id != kApplicationId) {
      return {OpenStatus::kUnreadable,
              "it is a database of another program (application id " + std::to_string(app_id) + ")"};
    }
    if (version > kFormatVersion) {
      return {OpenStatus::kFailed, "it was written by a newer version of the game (format " +
                                       std::to_string(version) + "); leaving it untouched"};
    }
    if (version != kFormatVersion) {
      return {OpenStatus::kUnreadable, "it has an unknown format (" + std::to_string(version) + ")"};
    }
  }
  // A file that looks new is checked too: damage can hide behind id 0 and no tables, and a file written
  // into now would be rejected at a later start with everything saved in it.
  return CheckIntegrity();
}

OpenResult PrefFile::CheckIntegrity() {
  sqlite3* db = db_.get();
  int rc = SQLITE_OK;
  int prc = SQLITE_OK;
  StmtPtr check = Prepare(db, "PRAGMA quick_check(1)", prc);
  if (!check) return Fail(prc, "could not check it");
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return Fail(rc, "could not check it");
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (!verdict || std::string_view(verdict) != "ok") {
    std::string why = verdict ? verdict : "no answer";
    for (char& c : why) {
      if (c == '\n' || c == '\r') c = ' ';  // one log line
    }
    return {OpenStatus::kUnreadable, "it failed its integrity check: " + why};
  }
  return {};
}

OpenResult PrefFile::Configure(bool fresh, bool wal) {
  sqlite3* db = db_.get();
  std::string mode = "wal";
  int rc = wal ? QueryText(db, "PRAGMA journal_mode = WAL", mode) : SQLITE_OK;
  if (rc != SQLITE_OK) return Fail(rc, "could not set its journal");
  if (mode != "wal" && wal) {
    // Still durable with FULL; only flushes cost more.
    Log::Info("prefs: the WAL journal is not available for '" + file_.string() + "'; using the " + mode + " journal");
  }
  rc = Exec(db, "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return Fail(rc, "could not set its sync mode");
  if (fresh) {
    rc = Exec(db, kCreateSchema);
    if (rc != SQLITE_OK) {
      OpenResult result = Fail(rc, "could not create the store");
      if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
      result.status = OpenStatus::kFailed;  // it was empty: nothing to move aside
      return result;
    }
  }
  return Prepared();
}

OpenResult PrefFile::Prepared() {
  sqlite3* db = db_.get();
  int rc = SQLITE_OK;
  upsert_ = Prepare(db, kUpsert, rc, true);
  if (upsert_) delete_ = Prepare(db, kDelete, rc, true);
  if (delete_) delete_all_ = Prepare(db, kDeleteAll, rc, true);
  if (!delete_all_) {
    OpenResult result = Fail(rc, "its table is not a preference table");
    // Our id and format but no usable table: damaged rather than busy.
    if ((rc & 0xff) == SQLITE_ERROR) result.status = OpenStatus::kUnreadable;
    return result;
  }
  return {};
}

}  // namespace eng::prefs
