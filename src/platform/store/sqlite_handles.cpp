/*
 * Thin helpers over the SQLite C API that pass on its result codes and leave the handling of
 * errors to the caller.
 */
#include "platform/store/sqlite_handles.h"

namespace rh {

std::string describeSqliteError(sqlite3* db, int code) {
  // sqlite3_errmsg describes the connection's latest failure, so call this before using db again.
  // Without a connection, only the code can be explained.
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return std::string(message) + " (code " + std::to_string(code) + ")";
}

int prepareStatement(sqlite3* db, std::string_view sql, SqliteStatement& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc;
}

int execSql(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int runStatement(sqlite3_stmt* statement) {
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  // Resetting makes the statement ready to run again and keeps its bound values; rc already holds
  // the outcome.
  sqlite3_reset(statement);
  return rc;
}

int queryText(sqlite3* db, const char* sql, std::string& out) {
  out.clear();
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  SqliteStatement statement(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    if (text) out.assign(reinterpret_cast<const char*>(text));
    return SQLITE_OK;
  }
  // No row at all counts as success and leaves out empty, just as a NULL column does.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace rh
