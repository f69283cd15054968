#include "platform/store/store_database.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/log/log.h"
#include "platform/store/store_schema.h"

namespace rh {
namespace {

// Long enough to ride out another process's save; a save blocked for longer fails and is
// retried by the next one.
constexpr int kBusyTimeoutMs = 1000;

StoreDatabaseOpen openFailure(std::string problem, bool fileAtFault) {
  StoreDatabaseOpen result;
  result.problem = std::move(problem);
  result.fileAtFault = fileAtFault;
  return result;
}

StoreDatabaseOpen sqliteFailure(sqlite3* db, int code, const char* step) {
  return openFailure(std::string(step) + ": " + describeSqliteError(db, code),
                     sqliteErrorBlamesFile(code));
}

// Fills `findings` with SQLite's first complaints about the file; empty when it finds none.
int checkIntegrity(sqlite3* db, std::string& findings) {
  findings.clear();
  SqliteStatement statement;
  int rc = prepareStatement(db, "PRAGMA integrity_check(5)", statement);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    std::string line = text ? reinterpret_cast<const char*>(text) : "";
    if (line == "ok") continue;
    findings += (findings.empty() ? "" : "; ") + line;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What checking a file found: an SQLite error, a problem with the file, or its schema state.
struct FileCheck {
  int sqliteCode = SQLITE_OK;
  const char* step = "";
  std::string problem;
  StoreSchemaState schema = StoreSchemaState::Wrong;

  bool failed() const { return sqliteCode != SQLITE_OK || !problem.empty(); }
  StoreDatabaseOpen toOpenResult(sqlite3* db) const {
    if (sqliteCode != SQLITE_OK) return sqliteFailure(db, sqliteCode, step);
    return openFailure(problem, true);
  }
};

// Integrity and schema. Reading the file for the first time is also where SQLite notices it
// is not a database at all.
FileCheck checkStoreFile(sqlite3* db) {
  FileCheck check;
  std::string findings;
  check.sqliteCode = checkIntegrity(db, findings);
  if (check.sqliteCode != SQLITE_OK) {
    check.step = "integrity check";
    return check;
  }
  if (!findings.empty()) {
    check.problem = "integrity check failed: " + findings;
    return check;
  }
  StoreSchemaCheck schema = inspectStoreSchema(db);
  if (schema.sqliteCode != SQLITE_OK) {
    check.sqliteCode = schema.sqliteCode;
    check.step = "reading the schema";
  } else if (schema.state == StoreSchemaState::Wrong) {
    check.problem = "wrong schema: " + schema.problem;
  }
  check.schema = schema.state;
  return check;
}

}  // namespace

bool sqliteErrorBlamesFile(int code) {
  // Only what SQLite found in the file's bytes is the file's fault. Permissions, locks, a full
  // disk, I/O errors and lack of memory say nothing about it: the save may be fine.
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:  // SQL that fits this store's schema fails on the file's tables
      return true;
    default:
      return false;
  }
}

StoreDatabaseOpen openStoreDatabase(const std::string& path) {
  // Look at an existing file through a read-only connection first: closing a read-write
  // connection to a damaged file may checkpoint into it or remove its log, and the file must
  // be moved aside exactly as it was found.
  std::optional<StoreSchemaState> schema;
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return openFailure("cannot open: not a regular file", true);
  }
  if (std::filesystem::exists(status)) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteDb probe(raw);
    if (rc != SQLITE_OK) return sqliteFailure(probe.get(), rc, "cannot open");
    sqlite3_extended_result_codes(probe.get(), 1);
    sqlite3_busy_timeout(probe.get(), kBusyTimeoutMs);
    FileCheck check = checkStoreFile(probe.get());
    // A journal left by a crash needs rolling back, which only a writer can do; that is
    // SQLite's normal recovery, so let the read-write connection do it and check after.
    if (check.sqliteCode != SQLITE_READONLY_ROLLBACK) {
      if (check.failed()) return check.toOpenResult(probe.get());
      schema = check.schema;
    }
  }

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  SqliteDb db(raw);
  if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "cannot open");
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    StoreDatabaseOpen result = openFailure("the file is read-only (check its permissions)", false);
    result.readOnly = true;
    return result;
  }
  if (!schema) {
    FileCheck check = checkStoreFile(db.get());
    if (check.failed()) return check.toOpenResult(db.get());
    schema = check.schema;
  }

  // Write-ahead log with synchronous=FULL. Either journal mode keeps a commit atomic when the
  // process is killed; WAL does it with one append and one fsync per save, where a rollback
  // journal needs the journal written and synced, then the database written and synced. FULL
  // syncs the log on every commit, so a save that returned true survives a power cut too.
  std::string journalMode;
  rc = queryText(db.get(), "PRAGMA journal_mode = WAL", journalMode);
  if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "setting the journal mode");
  if (journalMode != "wal") {
    // Some file systems cannot share the log's index; fall back to an atomic rollback journal.
    Log::warning("store: " + path + " cannot use a write-ahead log (journal mode '" + journalMode +
                 "'); using a rollback journal");
    rc = queryText(db.get(), "PRAGMA journal_mode = DELETE", journalMode);
    if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "setting the journal mode");
  }
  rc = execSql(db.get(), "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "setting synchronous mode");

  if (*schema == StoreSchemaState::Empty) {
    rc = createStoreSchema(db.get());
    if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "creating the table");
  }

  StoreDatabaseOpen result;
  result.db = std::move(db);
  return result;
}

}  // namespace rh
