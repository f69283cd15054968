#pragma once
// The on-disk layout of the store: one table, one row per key. docs/store.md shows how to read
// it with the sqlite3 tool, so keep the two in step.

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/store/key_value_table.h"

namespace rh {

// Stored in PRAGMA user_version; bump it when the table changes.
inline constexpr int kStoreSchemaVersion = 1;

// `value` has no declared type on purpose: any declared type gives the column an affinity that
// rewrites values (a string "42" would come back as an integer). Type names are readable words
// so a saved game can be inspected by hand. There is deliberately no CHECK on `type`: SQLite's
// integrity check counts a failed CHECK as damage, so one odd row (say from a newer game)
// would cost the whole file; the loader skips rows it cannot use instead.
inline constexpr const char* kCreateStoreTableSql =
    "CREATE TABLE IF NOT EXISTS kv ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL, "
    "value NOT NULL"
    ") WITHOUT ROWID";

const char* storeTypeName(StoreValueType type);
std::optional<StoreValueType> storeTypeFromName(std::string_view name);

enum class StoreSchemaState { Empty, Current, Wrong };
struct StoreSchemaCheck {
  StoreSchemaState state = StoreSchemaState::Wrong;
  std::string problem;         // why the schema is wrong
  int sqliteCode = SQLITE_OK;  // set when reading the schema itself failed
};

// Tells a brand-new database, one with this store's table, and anything else apart.
StoreSchemaCheck inspectStoreSchema(sqlite3* db);

// Creates the table and sets the schema version, in one transaction.
int createStoreSchema(sqlite3* db);

// One row of the table, turned into a value, or the reason it cannot be used.
struct DecodedStoreRow {
  std::string key;
  std::optional<StoreValue> value;
  std::string skipReason;
  std::string note;  // a value read in spite of its form (a number written as text), for a warning
};
// Reads the current row of `SELECT key, type, value FROM kv`.
DecodedStoreRow decodeStoreRow(sqlite3_stmt* row);

}  // namespace rh
