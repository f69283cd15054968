#pragma once
// Shared pieces of the game-state tests: an engine whose store counts its saves, so a test can
// tell whether a write was flushed at once.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/store/memory_key_value_store.h"

namespace game::state_test {

// An in-memory store that remembers which keys were written since the last save().
class CountingStore : public rh::MemoryKeyValueStore {
 public:
  int saves = 0;
  std::set<std::string, std::less<>> unsaved;    // written, not yet saved
  std::set<std::string, std::less<>> lastSaved;  // what the last save() made durable

  void setInt(std::string_view key, std::int32_t value) override {
    unsaved.emplace(key);
    MemoryKeyValueStore::setInt(key, value);
  }
  void setFloat(std::string_view key, float value) override {
    unsaved.emplace(key);
    MemoryKeyValueStore::setFloat(key, value);
  }
  void setString(std::string_view key, std::string_view value) override {
    unsaved.emplace(key);
    MemoryKeyValueStore::setString(key, value);
  }
  void forgetSaves() {
    saves = 0;
    lastSaved.clear();
  }

 protected:
  bool saveChanges() override {
    ++saves;
    lastSaved = std::move(unsaved);
    unsaved.clear();
    return MemoryKeyValueStore::saveChanges();
  }
};

class StateTest : public ::testing::Test {
 protected:
  StateTest() {
    auto owned = std::make_unique<CountingStore>();
    store = owned.get();
    engine.setStore(std::move(owned));
  }

  rh::Engine engine;
  CountingStore* store = nullptr;
};

}  // namespace game::state_test
