#pragma once
// The host's part in opening the saved game: where it lives and how the engine's store is made.

#include <optional>
#include <string>

#include "app/host_options.h"

namespace rh {

class Engine;

// Finds the data directory and gives `engine` its store, saving on a writer thread. Without
// --data-dir the game always starts (read-only or in memory when it must, saying so in the
// log). With --data-dir a directory that cannot hold a save (not a directory, cannot be made,
// read-only, in use by another copy of the game) is an error: one line on stderr, and false.
// `dataDir` gets the directory, nullopt when there is none.
bool installGameStore(const HostOptions& options, Engine& engine,
                      std::optional<std::string>& dataDir);

}  // namespace rh
