/*
 * Turns the host's options into the engine's store: the data directory is resolved first, a store
 * is opened on it, and ownership then moves to the engine. On a false return the engine has been
 * given no store.
 */
#include "app/game_store_opening.h"

#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/data_dir.h"
#include "platform/store/key_value_store_opener.h"

namespace rh {

bool installGameStore(const HostOptions& options, Engine& engine,
                      std::optional<std::string>& dataDir) {
  // An empty directory name counts as none given, so it does not make saving compulsory.
  const bool explicitDir = options.dataDir && !options.dataDir->empty();
  StoreOpenOptions storeOptions;
  storeOptions.mustSave = explicitDir;
  storeOptions.saveOnWriterThread = true;

  std::string problem;
  dataDir = resolveDataDir(options.dataDir, problem);
  if (!dataDir) {
    if (explicitDir) {
      std::fprintf(stderr, "razehold: --data-dir %s cannot hold a save: %s\n",
                   options.dataDir->c_str(), problem.c_str());
      return false;
    }
    // Without an explicit directory the problem is just logged, and the opener below gets nullopt
    // as its directory.
    Log::error(problem);
  }
  StoreOpening opening = openKeyValueStore(dataDir, storeOptions);
  if (!opening.store) {
    std::fprintf(stderr, "razehold: --data-dir %s cannot hold a save: %s\n",
                 options.dataDir->c_str(), opening.notSaving.c_str());
    return false;
  }
  engine.setStore(std::move(opening.store));
  return true;
}

}  // namespace rh
