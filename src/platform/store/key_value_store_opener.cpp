#include "platform/store/key_value_store_opener.h"

#include "platform/log/log.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/store/sqlite_key_value_store.h"
#include "platform/store/store_crash_points.h"
#include "platform/store/store_lock.h"
#include "platform/store/store_quarantine.h"
#include "platform/store/store_read_only.h"

namespace rh {
namespace {

constexpr const char* kNothingSaved = "nothing will be saved this session";

StoreOpening notSaving(std::string why) {
  StoreOpening result;
  result.notSaving = std::move(why);
  return result;
}

StoreOpening memoryFallback(const std::string& why) {
  Log::error("store: " + why + "; using an in-memory store, " + kNothingSaved);
  StoreOpening result = notSaving(why);
  result.store = std::make_unique<MemoryKeyValueStore>();
  return result;
}

// Plays on what the file holds, writing nothing; the in-memory store when it cannot be read.
StoreOpening readOnlyFallback(const std::string& path, const std::string& why) {
  ReadOnlyStoreRead read = readStoreFileReadOnly(path);
  if (!read.values) {
    Log::error("store: " + why + ", and reading it failed: " + read.problem);
    return memoryFallback("left " + path + " untouched");
  }
  Log::warning("store: " + why + "; playing on its saved progress read-only, " + kNothingSaved);
  StoreOpening result = notSaving(why);
  result.store = std::make_unique<MemoryKeyValueStore>(std::move(*read.values));
  return result;
}

StoreOpening opened(std::unique_ptr<SqliteKeyValueStore> store, StoreLock lock,
                    const StoreOpenOptions& options) {
  Log::info("store: using " + store->path());
  // Crash-point runs count every write: a commit may not fold in frames that a loaded machine
  // happened to hand over while the writer was busy.
  if (options.saveOnWriterThread) store->saveOnWriterThread(storeCrashPointsArmed());
  store->holdLock(std::move(lock));
  StoreOpening result;
  result.store = std::move(store);
  result.saving = true;
  return result;
}

}  // namespace

std::string storeFilePath(const std::string& dataDir) {
  if (dataDir.empty() || dataDir.back() == '/') return dataDir + kStoreFileName;
  return dataDir + "/" + kStoreFileName;
}

StoreOpening openKeyValueStore(const std::optional<std::string>& dataDir,
                               const StoreOpenOptions& options) {
  if (!dataDir) {
    return options.mustSave ? notSaving("no data directory") : memoryFallback("no data directory");
  }
  installStoreCrashPointsFromEnvironment();
  const std::string path = storeFilePath(*dataDir);

  // A second copy of the game would save over the first one's progress (and it over ours).
  StoreLock lock = StoreLock::acquire(path);
  if (lock.state() == StoreLock::State::HeldByAnother) {
    const std::string why = "another copy of the game is using " + path;
    return options.mustSave ? notSaving(why) : readOnlyFallback(path, why);
  }

  SqliteKeyValueStore::OpenResult first = SqliteKeyValueStore::open(path);
  if (first.store) return opened(std::move(first.store), std::move(lock), options);

  // With no file there, the attempt above already was the attempt at a fresh store.
  if (!storeFileExists(path)) {
    const std::string why = "cannot create " + path + ": " + first.problem;
    return options.mustSave ? notSaving(why) : memoryFallback(why);
  }
  if (!first.fileAtFault) {
    // The file may be fine: it stays exactly as it is.
    const std::string why = "cannot save to " + path + ": " + first.problem;
    return options.mustSave ? notSaving(why) : readOnlyFallback(path, why);
  }

  Log::error("store: cannot use " + path + ": " + first.problem);
  std::optional<std::string> aside = moveStoreFileAside(path);
  if (!aside) {
    const std::string why = "could not move " + path + " aside";
    return options.mustSave ? notSaving(why) : memoryFallback(why);
  }
  Log::warning("store: moved the unusable " + path + " to " + *aside + "; starting a fresh store");

  SqliteKeyValueStore::OpenResult fresh = SqliteKeyValueStore::open(path);
  if (fresh.store) return opened(std::move(fresh.store), std::move(lock), options);
  const std::string why = "cannot create a fresh store at " + path + ": " + fresh.problem;
  return options.mustSave ? notSaving(why) : memoryFallback(why);
}

std::unique_ptr<KeyValueStore> openKeyValueStore(const std::optional<std::string>& dataDir) {
  return openKeyValueStore(dataDir, StoreOpenOptions{}).store;
}

}  // namespace rh
