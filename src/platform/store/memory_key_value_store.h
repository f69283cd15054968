#pragma once
// A key-value store that lives only in memory: for tests, and the fallback when no store file
// can be used. save() always succeeds but nothing outlives the process.

#include "platform/store/table_backed_store.h"

namespace rh {

class MemoryKeyValueStore : public TableBackedStore {
 public:
  bool save() override {
    table_.markSaved();
    return true;
  }
  bool persistent() const override { return false; }
};

}  // namespace rh
