/*
 * Fills an in-memory table from the rows of an SQLite file, then turns later changes to that table
 * into transactions. A save has two steps: takeChanges() moves the pending changes out of table_
 * into a change set, and commit() writes that set through statements prepared once at open.
 * Without a writer thread, saveChanges() does both and keeps a failed set in changes_ for the next
 * try. With one, a save only raises saveWanted_; endFrame() or flush() later hands the set over,
 * and commit() then runs on the writer's side.
 */
#include "platform/store/sqlite_key_value_store.h"

#include <string>

#include "platform/log/log.h"
#include "platform/store/store_database.h"
#include "platform/store/store_schema.h"

namespace rh {
namespace {

// Binding and preparing report SQLITE_OK, while a statement run to its end reports SQLITE_DONE, so
// a chain of both kinds needs one test that accepts either.
bool succeeded(int rc) {
  return rc == SQLITE_OK || rc == SQLITE_DONE;
}

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // No copy (SQLITE_STATIC): the text lives until the step is done, and every parameter is
  // bound again before the statement's next step.
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                             SQLITE_UTF8);
}

}  // namespace

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::open(const std::string& path) {
  OpenResult result;
  StoreDatabaseOpen database = openStoreDatabase(path);
  if (!database.db) {
    result.problem = std::move(database.problem);
    result.fileAtFault = database.fileAtFault;
    return result;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path, std::move(database.db)));
  int rc = store->prepareStatements();
  const char* step = "preparing statements";
  if (rc == SQLITE_OK) {
    rc = store->loadRows();
    step = "reading the keys";
  }
  if (!succeeded(rc)) {
    // The message is read from the store's own connection, so this must happen before the return
    // destroys the store.
    result.problem = std::string(step) + ": " + describeSqliteError(store->db_.get(), rc);
    result.fileAtFault = sqliteErrorBlamesFile(rc);
    return result;
  }
  result.store = std::move(store);
  return result;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::string path, SqliteDb db)
    : path_(std::move(path)), db_(std::move(db)) {}

// Without a writer nothing is saved here, only counted and reported. With one, a save already
// asked for still goes out, and the writer is gone before the counts are read.
SqliteKeyValueStore::~SqliteKeyValueStore() {
  if (writer_) {
    flush();
    writer_.reset();
  }
  const std::size_t unsaved = table_.changeCount() + changes_.size();
  if (unsaved > 0) {
    Log::info("store: " + std::to_string(unsaved) + " unsaved change(s) to " + path_ + " dropped");
  }
}

// A second call does nothing, so the first call's waitEachFrame stays in force. The callback
// returns no value for success and the error text for failure. It captures `this`, so the writer
// must not outlive the store.
void SqliteKeyValueStore::saveOnWriterThread(bool waitEachFrame) {
  if (writer_) return;
  waitEachFrame_ = waitEachFrame;
  writer_ = std::make_unique<StoreWriterThread>(
      [this](const StoreChangeSet& changes) -> std::optional<std::string> {
        const int rc = commit(changes);
        if (succeeded(rc)) return std::nullopt;
        return describeSqliteError(db_.get(), rc);
      });
}

// Stops at the first statement that fails to prepare. The ?1 to ?3 in the SQL are the indexes that
// writeChanges() and bindValue() bind. BEGIN IMMEDIATE takes the write lock at once, so a busy
// file shows up before any row is touched.
int SqliteKeyValueStore::prepareStatements() {
  struct Wanted {
    SqliteStatement* statement;
    const char* sql;
  };
  const Wanted wanted[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&deleteOne_, "DELETE FROM kv WHERE key = ?1"},
      {&deleteEvery_, "DELETE FROM kv"},
  };
  for (const Wanted& w : wanted) {
    int rc = prepareStatement(db_.get(), w.sql, *w.statement);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

int SqliteKeyValueStore::loadRows() {
  SqliteStatement select;
  // The statement is local, so it is finalized on return and no open read is left on the
  // connection when saving starts.
  int rc = prepareStatement(db_.get(), "SELECT key, type, value FROM kv", select);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    DecodedStoreRow row = decodeStoreRow(select.get());
    if (!row.value) {
      Log::warning("store: skipped key '" + row.key + "' in " + path_ + ": " + row.skipReason +
                   "; the row is kept as it is");
      // The key is moved only after the warning has used it. Being in this set is what makes
      // takeChanges() hold back later changes to the key.
      unreadable_.insert(std::move(row.key));
      continue;
    }
    if (!row.note.empty()) {
      Log::warning("store: key '" + row.key + "' in " + path_ + ": " + row.note);
    }
    table_.putSaved(std::move(row.key), std::move(*row.value));
  }
  return rc;
}

void SqliteKeyValueStore::takeChanges(StoreChangeSet& out) {
  out.clear();
  out.clearsAll = table_.clearsAll();
  // A value the game could not read is kept, not overwritten with what the game made of it.
  auto keep = [this](const std::string& key) {
    if (unreadable_.empty() || !unreadable_.contains(key)) return false;
    // insert() reports true only the first time, so each key is warned about once however often
    // the game changes it.
    if (unreadableWarned_.insert(key).second) {
      Log::warning("store: key '" + key + "' in " + path_ +
                   " holds a value the game cannot read; it is kept, and this session's "
                   "changes to it are not saved");
    }
    return true;
  };
  for (const std::string& key : table_.deletedKeys()) {
    if (!keep(key)) out.deleted.push_back(key);
  }
  for (KeyValueTable::Entries::iterator entry : table_.dirtyEntries()) {
    if (!keep(entry->first)) out.written.emplace_back(entry->first, entry->second.value);
  }
  // This happens before any commit, and also covers the keys held back above. From here `out` is
  // the only record of the changes, so a caller must keep it until they are committed.
  table_.markSaved();
}

bool SqliteKeyValueStore::saveChanges() {
  if (writer_) {
    // The result tells how the writer's last commit went, not this save, which has not been handed
    // over yet.
    saveWanted_ = true;
    return !writer_->lastCommitFailed();
  }
  // A set left by a failed save is enough to try again, even if the table has not changed since.
  if (!table_.hasChanges() && changes_.empty()) return true;
  if (changes_.empty()) {
    takeChanges(changes_);
  } else {
    // What a failed save kept comes first; the table's newer changes are folded in over it.
    StoreChangeSet newer;
    takeChanges(newer);
    // For example, if the failed set writes key a and the newer one deletes it, the merged set
    // only deletes a.
    changes_.absorb(std::move(newer));
  }
  const int rc = commit(changes_);
  if (succeeded(rc)) {
    changes_.clear();
    return true;
  }
  logFailure(describeSqliteError(db_.get(), rc), changes_.size());
  return false;
}

void SqliteKeyValueStore::endFrame() {
  if (!writer_) return;
  // During a transaction the request stays raised, so a later frame hands over the finished
  // transaction rather than half of it.
  if (saveWanted_ && !inTransaction()) {
    saveWanted_ = false;
    takeChanges(changes_);
    writer_->handOver(changes_);
    if (waitEachFrame_) writer_->waitUntilCommitted();
  }
  logWriterFailures();
}

bool SqliteKeyValueStore::flush() {
  if (!writer_) return save();
  if (saveWanted_ && !inTransaction()) {
    saveWanted_ = false;
    takeChanges(changes_);
    writer_->handOver(changes_);
  }
  // Waits even when nothing was handed over just now, since earlier sets may still be on their way
  // to the file.
  const bool committed = writer_->waitUntilCommitted();
  logWriterFailures();
  return committed;
}

void SqliteKeyValueStore::logWriterFailures() {
  writer_->takeFailures(failures_);
  for (const StoreWriterThread::Failure& f : failures_) logFailure(f.reason, f.changesKept);
  failures_.clear();
}

void SqliteKeyValueStore::logFailure(const std::string& reason, std::size_t changesKept) const {
  Log::error("store: saving " + path_ + " failed: " + reason + "; " + std::to_string(changesKept) +
             " change(s) kept for the next save");
}

int SqliteKeyValueStore::commit(const StoreChangeSet& changes) {
  // An empty set counts as success without opening a transaction, for example when every changed
  // key was held back as unreadable.
  if (changes.empty()) return SQLITE_DONE;
  int rc = runStatement(begin_.get());
  if (succeeded(rc)) rc = writeChanges(changes);
  if (succeeded(rc)) rc = runStatement(commit_.get());
  if (succeeded(rc)) return SQLITE_DONE;
  // A failed COMMIT can leave the transaction open (for example when busy): end it so the next
  // save starts clean. The caller keeps the changes, so the next save writes them again.
  if (!sqlite3_get_autocommit(db_.get())) {
    // Reached only while a transaction is open. If BEGIN failed, or SQLite already rolled back by
    // itself, there is nothing to undo. The first error is what the caller gets, not the
    // rollback's result.
    const int failure = rc;
    runStatement(rollback_.get());
    return failure;
  }
  return rc;
}

// Clearing has to come first: with clearsAll set and key a written, the table ends up holding just
// a, while the reverse order would leave it empty. The first error ends the work, and commit()
// undoes the part already done.
int SqliteKeyValueStore::writeChanges(const StoreChangeSet& changes) {
  int rc = SQLITE_DONE;
  if (changes.clearsAll) {
    rc = runStatement(deleteEvery_.get());
    if (!succeeded(rc)) return rc;
  }
  for (const std::string& key : changes.deleted) {
    rc = bindText(deleteOne_.get(), 1, key);
    if (rc == SQLITE_OK) rc = runStatement(deleteOne_.get());
    if (!succeeded(rc)) return rc;
  }
  for (const auto& [key, value] : changes.written) {
    rc = bindText(upsert_.get(), 1, key);
    if (rc == SQLITE_OK) rc = bindValue(value);
    if (rc == SQLITE_OK) rc = runStatement(upsert_.get());
    if (!succeeded(rc)) return rc;
  }
  return SQLITE_DONE;
}

int SqliteKeyValueStore::bindValue(const StoreValue& value) {
  sqlite3_stmt* statement = upsert_.get();
  int rc = bindText(statement, 2, storeTypeName(storeValueType(value)));
  if (rc != SQLITE_OK) return rc;
  if (const auto* i = std::get_if<std::int32_t>(&value)) return sqlite3_bind_int(statement, 3, *i);
  if (const auto* f = std::get_if<float>(&value)) {
    // Every float fits a double exactly, so widening loses nothing.
    return sqlite3_bind_double(statement, 3, static_cast<double>(*f));
  }
  // std::get throws if the value is not a string, so a new alternative in StoreValue needs its own
  // branch above.
  return bindText(statement, 3, std::get<std::string>(value));
}

}  // namespace rh
