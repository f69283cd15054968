#pragma once
// The real key-value store: an SQLite file. Reads come from memory; save() writes only the keys
// changed since the last save, in one transaction, so a crash at any moment leaves the file as
// of the last completed save. Unsaved writes are dropped when the store is destroyed.

#include <memory>
#include <string>

#include "platform/store/sqlite_handles.h"
#include "platform/store/table_backed_store.h"

namespace rh {

class SqliteKeyValueStore : public TableBackedStore {
 public:
  struct OpenResult {
    std::unique_ptr<SqliteKeyValueStore> store;  // null on failure
    std::string problem;                         // why it failed
    bool fileAtFault = false;  // see StoreDatabaseOpen: moving the file aside may help
  };
  // Opens or creates the store file at `path` and reads every key into memory. Rows that
  // cannot be used are skipped with a warning. Does not repair or move anything.
  static OpenResult open(const std::string& path);

  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  bool save() override;
  bool persistent() const override { return true; }

  const std::string& path() const { return path_; }

 private:
  SqliteKeyValueStore(std::string path, SqliteDb db);
  int prepareStatements();
  int loadRows();
  int writeChanges();  // inside the open transaction; SQLITE_DONE on success
  int bindValue(const StoreValue& value);

  std::string path_;
  SqliteDb db_;  // declared before the statements so it is closed after they are finalized
  SqliteStatement begin_;
  SqliteStatement commit_;
  SqliteStatement rollback_;
  SqliteStatement upsert_;
  SqliteStatement deleteOne_;
  SqliteStatement deleteEvery_;
};

}  // namespace rh
