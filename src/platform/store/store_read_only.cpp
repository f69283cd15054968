#include "platform/store/store_read_only.h"

#include <cstdio>

#include "platform/log/log.h"
#include "platform/store/sqlite_handles.h"
#include "platform/store/store_schema.h"

namespace rh {
namespace {

constexpr int kBusyTimeoutMs = 1000;

// `path` as a file: URI, with the characters that URIs give a meaning escaped.
std::string fileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '?' || c == '#' || c == '%' || c < 0x20 || c >= 0x7f) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + query;
}

struct Attempt {
  SqliteDb db;
  int rc = SQLITE_OK;
};

// Opens read-only and checks the schema, which is where SQLite first reads the file.
Attempt openAndCheck(const std::string& name, int extraFlags, std::string& problem) {
  Attempt a;
  sqlite3* raw = nullptr;
  a.rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | extraFlags, nullptr);
  a.db.reset(raw);
  if (a.rc != SQLITE_OK) {
    problem = "cannot open: " + describeSqliteError(a.db.get(), a.rc);
    return a;
  }
  sqlite3_extended_result_codes(a.db.get(), 1);
  sqlite3_busy_timeout(a.db.get(), kBusyTimeoutMs);
  StoreSchemaCheck schema = inspectStoreSchema(a.db.get());
  if (schema.sqliteCode != SQLITE_OK) {
    a.rc = schema.sqliteCode;
    problem = "reading the schema: " + describeSqliteError(a.db.get(), a.rc);
  } else if (schema.state == StoreSchemaState::Wrong) {
    a.rc = SQLITE_ERROR;
    problem = "wrong schema: " + schema.problem;
  } else if (schema.state == StoreSchemaState::Empty) {
    a.rc = SQLITE_EMPTY;  // nothing saved yet: no table to read
  }
  return a;
}

}  // namespace

ReadOnlyStoreRead readStoreFileReadOnly(const std::string& path) {
  ReadOnlyStoreRead result;
  Attempt a = openAndCheck(path, 0, result.problem);
  // A save in write-ahead-log mode needs its index file to be read normally; where that file
  // cannot be made (a read-only folder, a full disk), read the database file as it stands.
  const int primary = a.rc & 0xff;
  if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_READONLY) {
    std::string immutableProblem;
    Attempt b = openAndCheck(fileUri(path, "?immutable=1"), SQLITE_OPEN_URI, immutableProblem);
    if (b.rc == SQLITE_OK || b.rc == SQLITE_EMPTY) {
      a = std::move(b);
      result.problem.clear();
    }
  }
  if (a.rc == SQLITE_EMPTY) {
    result.values.emplace();
    return result;
  }
  if (a.rc != SQLITE_OK) return result;

  SqliteStatement select;
  int rc = prepareStatement(a.db.get(), "SELECT key, type, value FROM kv", select);
  KeyValueTable values;
  while (rc == SQLITE_OK && (rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    DecodedStoreRow row = decodeStoreRow(select.get());
    if (!row.value) {
      Log::warning("store: skipped key '" + row.key + "' in " + path + ": " + row.skipReason +
                   "; the row is kept as it is");
    } else {
      if (!row.note.empty())
        Log::warning("store: key '" + row.key + "' in " + path + ": " + row.note);
      values.putSaved(std::move(row.key), std::move(*row.value));
    }
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE) {
    result.problem = "reading the keys: " + describeSqliteError(a.db.get(), rc);
    return result;
  }
  result.values = std::move(values);
  return result;
}

}  // namespace rh
