// Owning handles and small helpers over the SQLite C API, used by the preference file.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace eng::prefs {

struct DbCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Compiles fixed SQL; on failure returns null and sets rc.
StmtPtr Prepare(sqlite3* db, std::string_view sql, int& rc, bool persistent = false);
// Runs fixed SQL that takes no parameters and returns no rows.
int Exec(sqlite3* db, const char* sql);
// Steps a statement that returns no rows, then resets it for reuse; SQLITE_OK on success.
int StepDone(sqlite3_stmt* stmt);
// Binds without copying: text must outlive the step. Empty text binds '' rather than NULL.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text);
// The connection's last error with the OS reason when there is one.
std::string ErrorText(sqlite3* db, int rc);
bool IsUnreadableCode(int rc);

}  // namespace eng::prefs
