#include "platform/store/store_database.h"

#include "platform/log/log.h"
#include "platform/store/store_schema.h"

namespace rh {
namespace {

// Long enough to ride out another process's save, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 1000;

StoreDatabaseOpen failure(std::string problem, bool fileAtFault) {
  StoreDatabaseOpen result;
  result.problem = std::move(problem);
  result.fileAtFault = fileAtFault;
  return result;
}

StoreDatabaseOpen sqliteFailure(sqlite3* db, int code, const char* step) {
  return failure(std::string(step) + ": " + describeSqliteError(db, code),
                 sqliteErrorBlamesFile(code));
}

// Returns "" if SQLite finds nothing wrong, else its first findings.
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

}  // namespace

bool sqliteErrorBlamesFile(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
}

StoreDatabaseOpen openStoreDatabase(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  SqliteDb db(raw);
  if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "cannot open");
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    return failure("cannot open: the file is read-only (check its permissions)", true);
  }

  // Reading the file for the first time is also where SQLite notices it is not a database.
  std::string findings;
  rc = checkIntegrity(db.get(), findings);
  if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "integrity check");
  if (!findings.empty()) return failure("integrity check failed: " + findings, true);

  StoreSchemaCheck schema = inspectStoreSchema(db.get());
  if (schema.sqliteCode != SQLITE_OK) {
    return sqliteFailure(db.get(), schema.sqliteCode, "reading the schema");
  }
  if (schema.state == StoreSchemaState::Wrong) return failure("wrong schema: " + schema.problem, true);

  // Write-ahead log with synchronous=FULL. Either journal mode keeps a commit atomic when the
  // process is killed; WAL does it with one append and one fsync per save, where a rollback
  // journal needs the journal written and synced, then the database written and synced. FULL
  // syncs the log on every commit, so a save that returned true survives a power cut too.
  std::string journalMode;
  rc = queryText(db.get(), "PRAGMA journal_mode = WAL", journalMode);
  if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "setting the journal mode");
  if (journalMode != "wal") {
    // Some file systems cannot share the log's index; fall back to an atomic rollback journal.
    Log::warning("store: " + path + " cannot use a write-ahead log (journal mode '" +
                 journalMode + "'); using a rollback journal");
    rc = queryText(db.get(), "PRAGMA journal_mode = DELETE", journalMode);
    if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "setting the journal mode");
  }
  rc = execSql(db.get(), "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "setting synchronous mode");

  if (schema.state == StoreSchemaState::Empty) {
    rc = createStoreSchema(db.get());
    if (rc != SQLITE_OK) return sqliteFailure(db.get(), rc, "creating the table");
  }

  StoreDatabaseOpen result;
  result.db = std::move(db);
  return result;
}

}  // namespace rh
