// Preference rows: how each typed value is stored, read back, and written as one batch.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/log.h"
#include "engine/prefs/pref_file.h"

namespace eng::prefs {
namespace {

constexpr std::string_view kSelectAll = "SELECT key, type, value FROM prefs";

// Reads one row's value; false when its type and value don't make a preference.
bool ReadValue(sqlite3_stmt* stmt, PrefValue& out) {
  // The column type is read before any accessor below, because sqlite3_column_type is undefined
  // once a value has been converted.
  const int column = sqlite3_column_type(stmt, 2);
  switch (sqlite3_column_int64(stmt, 1)) {
    case kIntType: {
      const int64_t v = sqlite3_column_int64(stmt, 2);
      // The range is tested on the 64-bit value: 2147483648 is refused here instead of wrapping to
      // a negative int32_t.
      if (column != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) return false;
      out = static_cast<int32_t>(v);
      return true;
    }
    case kFloatType: {
      // SQLite stores NaN as NULL.
      if (column == SQLITE_NULL) {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
      }
      const double v = sqlite3_column_double(stmt, 2);
      // A finite double beyond float's range, such as 1e39, is refused before the cast; an
      // infinity passes and stays one.
      if (column != SQLITE_FLOAT || (std::isfinite(v) && std::fabs(v) > FLT_MAX)) return false;
      out = static_cast<float>(v);
      return true;
    }
    case kStringType: {
      if (column != SQLITE_TEXT) return false;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      out = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

OpenResult PrefFile::Load(PrefMap& rows) {
  int rc = SQLITE_OK;
  StmtPtr select = Prepare(db_.get(), kSelectAll, rc);
  if (!select) {
    OpenResult result = Fail(rc, "its table is not a preference table");
    // Extended codes are on, so only the low byte names the basic error.
    if ((rc & 0xff) == SQLITE_ERROR) result.status = OpenStatus::kUnreadable;
    return result;
  }
  size_t skipped = 0;
  PrefValue value;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    const auto key_size = static_cast<size_t>(sqlite3_column_bytes(select.get(), 0));
    if (!key || sqlite3_column_type(select.get(), 0) != SQLITE_TEXT || !ReadValue(select.get(), value)) {
      ++skipped;
      continue;
    }
    // Moving from value is fine: ReadValue assigns it anew before it next returns true.
    rows.insert_or_assign(std::string(key, key_size), std::move(value));
  }
  // Rows read before the failure stay in rows, so a caller that opens again must clear the map
  // first.
  if (rc != SQLITE_DONE) return Fail(rc, "could not read its rows");
  if (skipped > 0) {
    Log::Error("prefs: skipped " + std::to_string(skipped) + " unreadable rows in '" + file_.string() + "'");
  }
  return {};
}

int PrefFile::Store(std::string_view key, const PrefValue& value) {
  sqlite3_stmt* stmt = upsert_.get();
  int rc = BindText(stmt, 1, key);
  // The variant index is the type number on disk, so reordering PrefValue's alternatives would
  // break existing files and the schema's CHECK (0 integer, 1 real or null, 2 text).
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
  if (rc == SQLITE_OK) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
      rc = sqlite3_bind_int(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      rc = std::isnan(*f) ? sqlite3_bind_null(stmt, 3) : sqlite3_bind_double(stmt, 3, *f);
    } else {
      rc = BindText(stmt, 3, std::get<std::string>(value));
    }
  }
  if (rc != SQLITE_OK) {
    sqlite3_clear_bindings(stmt);
    return rc;
  }
  return StepDone(stmt);
}

bool PrefFile::Write(bool clear_all, std::span<const PrefChange> changes, std::string& error, bool* busy,
                     const CancelFlag* cancel) {
  sqlite3* db = db_.get();
  // Takes the write lock up front, so a busy store is noticed before anything is changed.
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (busy) *busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
  // Tested only with the lock held: a writer that waited its turn must not put its older snapshot
  // over newer values.
  if (rc == SQLITE_OK && cancel && *cancel) {
    Exec(db, "ROLLBACK");
    error = "superseded";
    return false;
  }
  // Clearing comes first, so changes made after a DeleteAll survive it.
  if (rc == SQLITE_OK && clear_all) rc = StepDone(delete_all_.get());
  for (const PrefChange& change : changes) {
    if (rc != SQLITE_OK) break;
    if (change.value) {
      rc = Store(change.key, *change.value);
    } else {
      rc = BindText(delete_.get(), 1, change.key);
      if (rc == SQLITE_OK) rc = StepDone(delete_.get());
    }
  }
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  if (rc == SQLITE_OK) return true;
  // Worked out again because a later step or COMMIT can also be busy; the mask turns
  // SQLITE_BUSY_SNAPSHOT (517) into SQLITE_BUSY (5).
  if (busy) *busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
  // The text is taken before ROLLBACK, which would replace the connection's last error.
  error = ErrorText(db, rc);
  // A failed COMMIT (busy) leaves the transaction open.
  if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  return false;
}

}  // namespace eng::prefs
