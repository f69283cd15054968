#pragma once
// The real key-value store: an SQLite file. Reads come from memory; save() writes only the keys
// changed since the last save, in one transaction, so a crash at any moment leaves the file as
// of the last completed save. Unsaved writes are dropped when the store is destroyed.

#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_table.h"
#include "platform/store/sqlite_handles.h"

namespace rh {

class SqliteKeyValueStore : public KeyValueStore {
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

  std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
    return table_.getInt(key, fallback);
  }
  float getFloat(std::string_view key, float fallback) const override {
    return table_.getFloat(key, fallback);
  }
  std::string getString(std::string_view key, std::string_view fallback) const override {
    return table_.getString(key, fallback);
  }
  void setInt(std::string_view key, std::int32_t value) override { table_.setInt(key, value); }
  void setFloat(std::string_view key, float value) override { table_.setFloat(key, value); }
  void setString(std::string_view key, std::string_view value) override {
    table_.setString(key, value);
  }
  bool has(std::string_view key) const override { return table_.has(key); }
  std::vector<std::string> keys() const override { return table_.keys(); }
  void deleteKey(std::string_view key) override { table_.erase(key); }
  void deleteAll() override { table_.clear(); }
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
  KeyValueTable table_;
};

}  // namespace rh
