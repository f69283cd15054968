#pragma once
// The in-memory contents of a key-value store plus the changes not yet saved. Both store
// backends read from it, so a write is visible at once; the SQLite backend writes exactly the
// pending changes on save.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rh {

// Index order matches StoreValueType.
using StoreValue = std::variant<std::int32_t, float, std::string>;
enum class StoreValueType { Int = 0, Float = 1, String = 2 };

inline StoreValueType storeValueType(const StoreValue& value) {
  return static_cast<StoreValueType>(value.index());
}

class KeyValueTable {
 public:
  struct Entry {
    StoreValue value;
    bool dirty = false;  // changed since the last save
  };
  using Entries = std::map<std::string, Entry, std::less<>>;
  using KeySet = std::set<std::string, std::less<>>;
  // Map iterators stay valid until their own entry is erased, which also drops it from here.
  using DirtyList = std::vector<Entries::iterator>;

  const StoreValue* find(std::string_view key) const;

  std::int32_t getInt(std::string_view key, std::int32_t fallback) const;
  float getFloat(std::string_view key, float fallback) const;
  std::string getString(std::string_view key, std::string_view fallback) const;
  bool has(std::string_view key) const { return find(key) != nullptr; }
  std::vector<std::string> keys() const;

  // Writing the value a key already holds is not a change, so repeated writes of an unchanged
  // setting cost nothing at save time.
  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  void erase(std::string_view key);
  void clear();

  // Puts a value read from disk: already saved, so not a change.
  void putSaved(std::string key, StoreValue value);

  // The changes since the last markSaved(): if clearsAll(), every saved row goes first; then
  // the deleted keys; then every dirty entry is written. A key is never both dirty and deleted.
  // Kept as a list so a save costs the number of changes, not the size of the store.
  bool hasChanges() const { return clearsAll_ || !dirty_.empty() || !deleted_.empty(); }
  bool clearsAll() const { return clearsAll_; }
  const KeySet& deletedKeys() const { return deleted_; }
  const DirtyList& dirtyEntries() const { return dirty_; }
  std::size_t changeCount() const;  // for log lines
  void markSaved();

 private:
  // Returns the entry for `key`, creating it if needed, and marks it dirty.
  Entry& entryForWrite(std::string_view key);
  void markDirty(Entries::iterator it);

  Entries entries_;
  KeySet deleted_;
  DirtyList dirty_;
  bool clearsAll_ = false;
};

}  // namespace rh
