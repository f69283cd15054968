#pragma once
// Opens the game's store, never failing: a damaged file is moved aside and replaced by a fresh
// one, and when no file can be used at all the game gets an in-memory store (saying so in the
// log) so it still runs.

#include <memory>
#include <optional>
#include <string>

#include "platform/store/key_value_store.h"

namespace rh {

inline constexpr const char* kStoreFileName = "store.db";

std::string storeFilePath(const std::string& dataDir);

// `dataDir` is normally resolveDataDir()'s result; nullopt means no directory could be found.
std::unique_ptr<KeyValueStore> openKeyValueStore(const std::optional<std::string>& dataDir);

}  // namespace rh
