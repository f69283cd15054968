#pragma once
// The part every store shares: reads and writes go to an in-memory table of values; a store
// only adds how (and whether) the table is saved.

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_table.h"

namespace rh {

class TableBackedStore : public KeyValueStore {
 public:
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

 protected:
  KeyValueTable table_;
};

}  // namespace rh
