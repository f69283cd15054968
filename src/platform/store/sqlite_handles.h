#pragma once
// Owning handles and small helpers over the SQLite C API, shared by the store's files.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace rh {

struct SqliteDbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteDbCloser>;

struct SqliteStatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// "<SQLite's message> (code N)" for a failed call on `db`.
std::string describeSqliteError(sqlite3* db, int code);

// Prepares a statement meant to be reused for the connection's whole life.
int prepareStatement(sqlite3* db, std::string_view sql, SqliteStatement& out);

// Runs constant SQL (pragmas, DDL) to completion, ignoring any result rows.
int execSql(sqlite3* db, const char* sql);

// Steps a bound statement to completion, then resets it for the next use. Returns SQLITE_DONE
// on success, else the error code (SQLite's message is still readable on the connection).
int runStatement(sqlite3_stmt* statement);

// Runs constant SQL and returns the first column of its first row as text ("" if no row).
int queryText(sqlite3* db, const char* sql, std::string& out);

}  // namespace rh
