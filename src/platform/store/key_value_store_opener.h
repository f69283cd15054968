#pragma once
// Opens the game's store, never failing: a damaged file is moved aside and replaced by a fresh
// one; a save that is fine but cannot be written (permissions, a full disk, another copy of
// the game using it) is played on read-only; and when no file can be used at all the game gets
// an in-memory store. The log says which, and why.

#include <memory>
#include <optional>
#include <string>

#include "platform/store/key_value_store.h"

namespace rh {

inline constexpr const char* kStoreFileName = "store.db";

std::string storeFilePath(const std::string& dataDir);

struct StoreOpenOptions {
  // Give up instead of falling back: no store is made when saves could not reach a file, and
  // nothing is logged (the caller reports `notSaving` in its own words).
  bool mustSave = false;
  // Commit on a writer thread (see SqliteKeyValueStore::saveOnWriterThread).
  bool saveOnWriterThread = false;
};

struct StoreOpening {
  std::unique_ptr<KeyValueStore> store;  // null only with mustSave
  bool saving = false;                   // saves reach a store file
  std::string notSaving;                 // else why not, one phrase naming the file
};

// `dataDir` is normally resolveDataDir()'s result; nullopt means no directory could be found.
// Holds the save's lock (see StoreLock) for as long as the returned store lives.
StoreOpening openKeyValueStore(const std::optional<std::string>& dataDir,
                               const StoreOpenOptions& options);
// The same with the default options, for tests and tools.
std::unique_ptr<KeyValueStore> openKeyValueStore(const std::optional<std::string>& dataDir);

}  // namespace rh
