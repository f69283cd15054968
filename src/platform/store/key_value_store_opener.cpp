#include "platform/store/key_value_store_opener.h"

#include "platform/log/log.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/store/sqlite_key_value_store.h"
#include "platform/store/store_quarantine.h"

namespace rh {
namespace {

std::unique_ptr<KeyValueStore> memoryFallback(const std::string& why) {
  Log::error("store: " + why + "; using an in-memory store, nothing will be saved this session");
  return std::make_unique<MemoryKeyValueStore>();
}

std::unique_ptr<KeyValueStore> opened(std::unique_ptr<SqliteKeyValueStore> store) {
  Log::info("store: using " + store->path());
  return store;
}

}  // namespace

std::string storeFilePath(const std::string& dataDir) {
  if (dataDir.empty() || dataDir.back() == '/') return dataDir + kStoreFileName;
  return dataDir + "/" + kStoreFileName;
}

std::unique_ptr<KeyValueStore> openKeyValueStore(const std::optional<std::string>& dataDir) {
  if (!dataDir) return memoryFallback("no data directory");
  const std::string path = storeFilePath(*dataDir);

  SqliteKeyValueStore::OpenResult first = SqliteKeyValueStore::open(path);
  if (first.store) return opened(std::move(first.store));
  Log::error("store: cannot use " + path + ": " + first.problem);

  // With no file there, the attempt above already was the attempt at a fresh store.
  if (!storeFileExists(path)) return memoryFallback("cannot create " + path);
  if (!first.fileAtFault) return memoryFallback("left " + path + " untouched");
  std::optional<std::string> aside = moveStoreFileAside(path);
  if (!aside) return memoryFallback("could not move " + path + " aside");
  Log::warning("store: moved the unusable " + path + " to " + *aside + "; starting a fresh store");

  SqliteKeyValueStore::OpenResult fresh = SqliteKeyValueStore::open(path);
  if (fresh.store) return opened(std::move(fresh.store));
  return memoryFallback("cannot create a fresh store at " + path + ": " + fresh.problem);
}

}  // namespace rh
