#pragma once
// The game's persistent key-value store: settings and progress as int, float or string values
// under string keys. Reads and writes are immediate in memory; save() makes every write so far
// durable in one atomic step. Single-threaded: use it from the game thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // Each getter returns `fallback` when the key is missing or holds another type.
  virtual std::int32_t getInt(std::string_view key, std::int32_t fallback) const = 0;
  virtual float getFloat(std::string_view key, float fallback) const = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback) const = 0;

  // Setting a key that holds another type replaces it: the key takes the new type.
  virtual void setInt(std::string_view key, std::int32_t value) = 0;
  // NaN is refused with a warning (the key keeps its old value): SQLite cannot store it.
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;

  virtual bool has(std::string_view key) const = 0;
  // Every key, sorted (the debug inspector lists the store with it).
  virtual std::vector<std::string> keys() const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;

  // Makes all writes so far durable, all or nothing. Returns false (and logs why) on failure;
  // the writes stay pending so a later save() retries them.
  virtual bool save() = 0;

  // False for a store that lives only in memory: its saves vanish when the game exits.
  virtual bool persistent() const = 0;
};

}  // namespace rh
