#pragma once
// Where the game keeps its saved data.

#include <optional>
#include <string>

namespace rh {

// The data directory, first match wins: `cliDir` (from --data-dir), $RAZEHOLD_DATA_DIR,
// $XDG_DATA_HOME/razehold, $HOME/.local/share/razehold. Empty values count as unset, and so
// does a relative XDG_DATA_HOME (as the XDG rules say). Creates the directory if missing.
// Returns nullopt after logging an error when no directory is known or it cannot be created.
std::optional<std::string> resolveDataDir(std::optional<std::string> cliDir);

// The same without logging: nullopt with `problem` set to the error line's text.
std::optional<std::string> resolveDataDir(std::optional<std::string> cliDir, std::string& problem);

}  // namespace rh
