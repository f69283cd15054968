#pragma once
// A key-value store that lives only in memory: for tests, the fallback when no store file can
// be used, and a save file that can only be read (it starts from the file's values). save()
// always succeeds but nothing outlives the process.

#include "platform/store/table_backed_store.h"

namespace rh {

class MemoryKeyValueStore : public TableBackedStore {
 public:
  MemoryKeyValueStore() = default;
  // Starts from values read elsewhere (a read-only save file), all counted as saved.
  explicit MemoryKeyValueStore(KeyValueTable startingValues) { table_ = std::move(startingValues); }

  bool persistent() const override { return false; }

 protected:
  bool saveChanges() override {
    table_.markSaved();
    return true;
  }
};

}  // namespace rh
