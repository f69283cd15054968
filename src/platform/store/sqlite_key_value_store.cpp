#include "platform/store/sqlite_key_value_store.h"

#include <string>

#include "platform/log/log.h"
#include "platform/store/store_database.h"
#include "platform/store/store_schema.h"

namespace rh {
namespace {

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
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path, std::move(database.db)));
  int rc = store->prepareStatements();
  const char* step = "preparing statements";
  if (rc == SQLITE_OK) {
    rc = store->loadRows();
    step = "reading the keys";
  }
  if (!succeeded(rc)) {
    result.problem = std::string(step) + ": " + describeSqliteError(store->db_.get(), rc);
    result.fileAtFault = sqliteErrorBlamesFile(rc);
    return result;
  }
  result.store = std::move(store);
  return result;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::string path, SqliteDb db)
    : path_(std::move(path)), db_(std::move(db)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  if (table_.hasChanges()) {
    Log::info("store: " + std::to_string(table_.changeCount()) + " unsaved change(s) to " + path_ +
              " dropped");
  }
}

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
  int rc = prepareStatement(db_.get(), "SELECT key, type, value FROM kv", select);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    DecodedStoreRow row = decodeStoreRow(select.get());
    if (!row.value) {
      Log::warning("store: skipped key '" + row.key + "' in " + path_ + ": " + row.skipReason);
      continue;
    }
    table_.putSaved(std::move(row.key), std::move(*row.value));
  }
  return rc;
}

bool SqliteKeyValueStore::save() {
  if (!table_.hasChanges()) return true;
  int rc = runStatement(begin_.get());
  if (succeeded(rc)) rc = writeChanges();
  if (succeeded(rc)) rc = runStatement(commit_.get());
  if (succeeded(rc)) {
    table_.markSaved();
    return true;
  }
  std::string reason = describeSqliteError(db_.get(), rc);
  // A failed COMMIT can leave the transaction open (for example when busy): end it so the next
  // save starts clean. Nothing was marked saved, so the next save() writes everything again.
  if (!sqlite3_get_autocommit(db_.get())) runStatement(rollback_.get());
  Log::error("store: saving " + path_ + " failed: " + reason + "; " +
             std::to_string(table_.changeCount()) + " change(s) kept for the next save");
  return false;
}

int SqliteKeyValueStore::writeChanges() {
  int rc = SQLITE_DONE;
  if (table_.clearsAll()) {
    rc = runStatement(deleteEvery_.get());
    if (!succeeded(rc)) return rc;
  }
  for (const std::string& key : table_.deletedKeys()) {
    rc = bindText(deleteOne_.get(), 1, key);
    if (rc == SQLITE_OK) rc = runStatement(deleteOne_.get());
    if (!succeeded(rc)) return rc;
  }
  for (KeyValueTable::Entries::iterator entry : table_.dirtyEntries()) {
    rc = bindText(upsert_.get(), 1, entry->first);
    if (rc == SQLITE_OK) rc = bindValue(entry->second.value);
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
    return sqlite3_bind_double(statement, 3, static_cast<double>(*f));
  }
  return bindText(statement, 3, std::get<std::string>(value));
}

}  // namespace rh
