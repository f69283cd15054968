/*
 * Decides whether an SQLite file has this store's layout, creates that layout in a new file, and
 * turns saved rows back into typed values. inspectStoreSchema tests the version, then the list of
 * objects, then the columns of kv, and stops at the first difference; a failure of SQLite itself
 * is reported apart from a wrong layout. decodeStoreRow judges one row at a time, so an odd row
 * costs only its own key.
 */
#include "platform/store/store_schema.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/store/sqlite_handles.h"

namespace rh {
namespace {

struct ExpectedColumn {
  const char* name;
  const char* declaredType;
  bool notNull;
  bool primaryKey;
};
// Rows of the table description are matched to these by position, so the order counts. An empty
// type means a column declared without one. Keep this in step with kCreateStoreTableSql.
constexpr ExpectedColumn kExpectedColumns[] = {
    {"key", "TEXT", true, true},
    {"type", "TEXT", true, false},
    {"value", "", true, false},
};

// SQLite owns the text only until the next step or conversion, so it is copied. The byte count
// keeps any embedded zero bytes, and NULL becomes an empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// The state stays at its default, Wrong, so callers must look at sqliteCode before they act on the
// state.
StoreSchemaCheck sqliteFailure(int code) {
  StoreSchemaCheck check;
  check.sqliteCode = code;
  return check;
}

StoreSchemaCheck wrongSchema(std::string problem) {
  StoreSchemaCheck check;
  check.problem = std::move(problem);
  return check;
}

// Checks the columns of table kv against kExpectedColumns; returns "" when they match.
int describeColumnMismatch(sqlite3* db, std::string& mismatch) {
  SqliteStatement statement;
  // The function returns an SQLite code; a difference in layout goes into mismatch and still
  // returns SQLITE_OK. The quotes are needed because notnull is an SQL keyword.
  int rc = prepareStatement(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('kv')",
                            statement);
  if (rc != SQLITE_OK) return rc;
  std::size_t index = 0;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    std::string name = columnText(statement.get(), 0);
    if (index >= std::size(kExpectedColumns)) {
      mismatch = "table kv has an unexpected column '" + name + "'";
      return SQLITE_OK;
    }
    const ExpectedColumn& expected = kExpectedColumns[index++];
    bool matches = name == expected.name &&
                   columnText(statement.get(), 1) == expected.declaredType &&
                   (sqlite3_column_int(statement.get(), 2) != 0) == expected.notNull &&
                   (sqlite3_column_int(statement.get(), 3) != 0) == expected.primaryKey;
    if (!matches) {
      mismatch = "table kv column '" + name + "' is not the expected '" + expected.name + "'";
      return SQLITE_OK;
    }
  }
  if (rc != SQLITE_DONE) return rc;
  if (index != std::size(kExpectedColumns)) mismatch = "table kv is missing columns";
  return SQLITE_OK;
}

// The whole text as a decimal int in 32-bit range (no spaces, no fraction).
std::optional<std::int32_t> intFromText(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  // Parsing stops at the first character that does not fit, so '12.5' stops at the point and is
  // refused; '2147483648' is refused as out of range.
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

// The whole text as a finite number within float range.
std::optional<float> floatFromText(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts 'inf' and 'nan', so finiteness is tested separately. '1e39' is a valid
  // double but lies above the largest float, about 3.4e38, and is refused too.
  if (text.empty() || error != std::errc() || at != end || !std::isfinite(value) ||
      std::fabs(value) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

}  // namespace

const char* storeTypeName(StoreValueType type) {
  switch (type) {
    case StoreValueType::Int:
      return "int";
    case StoreValueType::Float:
      return "float";
    case StoreValueType::String:
      return "string";
  }
  return "int";
}

std::optional<StoreValueType> storeTypeFromName(std::string_view name) {
  for (StoreValueType type : {StoreValueType::Int, StoreValueType::Float, StoreValueType::String}) {
    if (name == storeTypeName(type)) return type;
  }
  return std::nullopt;
}

StoreSchemaCheck inspectStoreSchema(sqlite3* db) {
  std::string versionText;
  int rc = queryText(db, "PRAGMA user_version", versionText);
  if (rc != SQLITE_OK) return sqliteFailure(rc);

  SqliteStatement objects;
  rc = prepareStatement(db, "SELECT type, name FROM sqlite_master ORDER BY name", objects);
  if (rc != SQLITE_OK) return sqliteFailure(rc);
  std::vector<std::string> names;
  bool onlyTableKv = true;
  while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
    std::string type = columnText(objects.get(), 0);
    std::string name = columnText(objects.get(), 1);
    if (type != "table" || name != "kv") onlyTableKv = false;
    names.push_back(type + " " + name);
  }
  if (rc != SQLITE_DONE) return sqliteFailure(rc);

  int version = std::atoi(versionText.c_str());
  // A file with version 0 that already holds a table is not a new database: it falls through to
  // the next test and is reported as version 0, expected 1.
  if (version == 0 && names.empty())
    return StoreSchemaCheck{StoreSchemaState::Empty, {}, SQLITE_OK};
  if (version != kStoreSchemaVersion) {
    return wrongSchema("schema version is " + versionText + ", expected " +
                       std::to_string(kStoreSchemaVersion));
  }
  // A WITHOUT ROWID table gets no separate index entry for its primary key, so kv is the only
  // object expected. An added index or view makes the schema wrong.
  if (names.size() != 1 || !onlyTableKv) {
    std::string found;
    for (const std::string& name : names) found += (found.empty() ? "" : ", ") + name;
    return wrongSchema("expected only table kv, found: " + (found.empty() ? "nothing" : found));
  }
  std::string mismatch;
  rc = describeColumnMismatch(db, mismatch);
  if (rc != SQLITE_OK) return sqliteFailure(rc);
  if (!mismatch.empty()) return wrongSchema(mismatch);
  return StoreSchemaCheck{StoreSchemaState::Current, {}, SQLITE_OK};
}

int createStoreSchema(sqlite3* db) {
  // IMMEDIATE takes the write lock at once, so a lock held by another connection shows up before
  // anything is changed.
  int rc = execSql(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  rc = execSql(db, kCreateStoreTableSql);
  if (rc == SQLITE_OK) {
    std::string setVersion = "PRAGMA user_version = " + std::to_string(kStoreSchemaVersion);
    rc = execSql(db, setVersion.c_str());
  }
  if (rc == SQLITE_OK) rc = execSql(db, "COMMIT");
  // Some errors make SQLite roll back by itself; autocommit is then on again and a second ROLLBACK
  // would fail. rc keeps the first error for the caller.
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) execSql(db, "ROLLBACK");
  return rc;
}

// Ends with either a value or a skipReason, and a note only goes with a value. The key is filled
// in first so that a warning can name a skipped row.
DecodedStoreRow decodeStoreRow(sqlite3_stmt* row) {
  DecodedStoreRow decoded;
  decoded.key = columnText(row, 0);
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
    decoded.skipReason = "key is not text";
    return decoded;
  }
  std::string typeName = columnText(row, 1);
  std::optional<StoreValueType> type = storeTypeFromName(typeName);
  if (!type) {
    decoded.skipReason = "unknown type '" + typeName + "'";
    return decoded;
  }
  // Taken before the value is read, because the type SQLite reports is undefined once a conversion
  // has happened.
  int storage = sqlite3_column_type(row, 2);
  switch (*type) {
    case StoreValueType::Int: {
      if (storage == SQLITE_TEXT) {
        // A number typed in by hand as text ('6660'): take it, but say so.
        const std::string text = columnText(row, 2);
        if (std::optional<std::int32_t> number = intFromText(text)) {
          decoded.value = *number;
          decoded.note =
              "the int is stored as the text '" + text + "'; read as " + std::to_string(*number);
          break;
        }
      }
      // Text that intFromText refused also ends up here, as does 3.0 stored as a float.
      if (storage != SQLITE_INTEGER) {
        decoded.skipReason = "int value is not an integer";
        break;
      }
      sqlite3_int64 value = sqlite3_column_int64(row, 2);
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        decoded.skipReason = "int value " + std::to_string(value) + " does not fit in 32 bits";
        break;
      }
      decoded.value = static_cast<std::int32_t>(value);
      break;
    }
    case StoreValueType::Float: {
      // Integers are accepted too: someone editing the file by hand may write 1 for 1.0.
      if (storage == SQLITE_TEXT) {
        const std::string text = columnText(row, 2);
        if (std::optional<float> number = floatFromText(text)) {
          decoded.value = *number;
          decoded.note = "the float is stored as the text '" + text + "'; read as a number";
          break;
        }
      }
      if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
        decoded.skipReason = "float value is not a number";
        break;
      }
      double value = sqlite3_column_double(row, 2);
      // 1e39 is skipped, while a stored infinity passes this test and stays infinite as a float.
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        decoded.skipReason = std::string("float value ") + text + " is out of float range";
        break;
      }
      decoded.value = static_cast<float>(value);
      break;
    }
    case StoreValueType::String: {
      if (storage != SQLITE_TEXT) {
        decoded.skipReason = "string value is not text";
        break;
      }
      decoded.value = columnText(row, 2);
      break;
    }
  }
  return decoded;
}

}  // namespace rh
