/*
 * Holds typed values in a sorted map and tracks what a save has to write. Setters go through
 * entryForWrite, which puts the entry on the dirty list and takes its key off the deleted set;
 * erase does the reverse. clear replaces all tracked changes with one flag, and markSaved resets
 * the tracking once the changes are stored. The dirty list holds map iterators, so an entry must
 * leave the list before it leaves the map.
 */
#include "platform/store/key_value_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "platform/log/log.h"

namespace rh {

const StoreValue* KeyValueTable::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second.value;
}

std::vector<std::string> KeyValueTable::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) out.push_back(key);
  return out;
}

std::int32_t KeyValueTable::getInt(std::string_view key, std::int32_t fallback) const {
  const StoreValue* value = find(key);
  // get_if gives null for another type, so an int key read as a float yields the fallback, with no
  // conversion.
  const std::int32_t* stored = value ? std::get_if<std::int32_t>(value) : nullptr;
  return stored ? *stored : fallback;
}

float KeyValueTable::getFloat(std::string_view key, float fallback) const {
  const StoreValue* value = find(key);
  const float* stored = value ? std::get_if<float>(value) : nullptr;
  return stored ? *stored : fallback;
}

std::string KeyValueTable::getString(std::string_view key, std::string_view fallback) const {
  const StoreValue* value = find(key);
  const std::string* stored = value ? std::get_if<std::string>(value) : nullptr;
  return stored ? *stored : std::string(fallback);
}

void KeyValueTable::setInt(std::string_view key, std::int32_t value) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // A value of another type never counts as equal: setting int 1 over float 1.0 is a change and
    // replaces the type.
    const std::int32_t* stored = std::get_if<std::int32_t>(&it->second.value);
    if (stored && *stored == value) return;
  }
  entryForWrite(key).value = value;
}

void KeyValueTable::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    Log::warning("store: refused to set '" + std::string(key) + "' to NaN; it keeps its value");
    return;
  }
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Compare bits so that -0.0 replacing 0.0 still counts as a change.
    const float* stored = std::get_if<float>(&it->second.value);
    if (stored && std::bit_cast<std::uint32_t>(*stored) == std::bit_cast<std::uint32_t>(value)) {
      return;
    }
  }
  entryForWrite(key).value = value;
}

void KeyValueTable::setString(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    const std::string* stored = std::get_if<std::string>(&it->second.value);
    if (stored && *stored == value) return;
  }
  // A new entry starts out holding an int, so it takes the emplace branch below.
  StoreValue& slot = entryForWrite(key).value;
  // Reuse the old string's buffer when the key already held a string.
  if (auto* stored = std::get_if<std::string>(&slot)) {
    stored->assign(value);
  } else {
    slot.emplace<std::string>(value);
  }
}

void KeyValueTable::erase(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  if (it->second.dirty) {
    // The order of the list does not matter, so the last iterator fills the gap and nothing has to
    // shift. The dirty flag guarantees that find succeeds.
    auto listed = std::find(dirty_.begin(), dirty_.end(), it);
    *listed = dirty_.back();
    dirty_.pop_back();
  }
  // After a pending clear, the saved row is gone anyway.
  if (!clearsAll_) deleted_.insert(it->first);
  // This must come last: the steps above still use the iterator and its key.
  entries_.erase(it);
}

// The deleted keys can be forgotten because the flag already covers every saved row. Values set
// afterwards become dirty entries, to be written after the clearing.
void KeyValueTable::clear() {
  entries_.clear();
  deleted_.clear();
  dirty_.clear();
  clearsAll_ = true;
}

void KeyValueTable::putSaved(std::string key, StoreValue value) {
  entries_.insert_or_assign(std::move(key), Entry{std::move(value), false});
}

// The clear counts as one change however many rows it removes: clear() followed by two new keys
// gives 3.
std::size_t KeyValueTable::changeCount() const {
  return dirty_.size() + deleted_.size() + (clearsAll_ ? 1 : 0);
}

void KeyValueTable::markSaved() {
  for (Entries::iterator it : dirty_) it->second.dirty = false;
  dirty_.clear();  // keeps its capacity, so later writes do not allocate here again
  deleted_.clear();
  clearsAll_ = false;
}

KeyValueTable::Entry& KeyValueTable::entryForWrite(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    if (!deleted_.empty()) {
      // A key that is erased and then set again before a save must not stay in the deleted set; it
      // ends up only as a dirty entry.
      auto gone = deleted_.find(key);
      if (gone != deleted_.end()) deleted_.erase(gone);
    }
    it = entries_.emplace(std::string(key), Entry{}).first;
  }
  markDirty(it);
  return it->second;
}

void KeyValueTable::markDirty(Entries::iterator it) {
  // The flag keeps an entry from being listed twice, however often it is written between saves.
  if (it->second.dirty) return;
  it->second.dirty = true;
  dirty_.push_back(it);
}

}  // namespace rh
