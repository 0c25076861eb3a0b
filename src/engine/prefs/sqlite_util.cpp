// SQLite helpers: statement lifetime, binding and readable error text.
#include "engine/prefs/sqlite_util.h"

#include <system_error>

namespace eng::prefs {

// Wraps the SQLite calls that compile, bind and step a statement, handing result codes back to the
// caller. A statement from Prepare is filled by BindText and run by StepDone, which leaves it
// ready for new bindings; ErrorText and IsUnreadableCode then interpret a failing code.
StmtPtr Prepare(sqlite3* db, std::string_view sql, int& rc, bool persistent) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                          &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) stmt.reset();
  return stmt;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int StepDone(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  // A reset alone keeps the bindings, and BindText's uncopied pointers may dangle once the step is
  // over.
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // A null data pointer would bind SQL NULL, which is not the empty string.
  const char* data = text.empty() ? "" : text.data();
  return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int err = db ? sqlite3_system_errno(db) : 0; err != 0 && (rc & 0xff) != SQLITE_BUSY) {
    text += " (";
    text += std::generic_category().message(err);
    text += ")";
  }
  return text;
}

bool IsUnreadableCode(int rc) {
  // The low byte is the primary code, so extended codes match too: 267 & 0xff = 11,
  // SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace eng::prefs
