#pragma once
// Moves an unusable store file out of the way so a fresh one can be started, keeping the old
// bytes for whoever wants to rescue them. Nothing is ever deleted.

#include <optional>
#include <string>

namespace rh {

// True if anything (file, directory, link) sits at `path` or at one of its SQLite side files.
bool storeFileExists(const std::string& path);

// Renames `path` to "<path>.corrupt-<UTC time>" (with a counter if that exists) and its side
// files (-wal, -shm, -journal) to the same name plus their suffix, so the sqlite3 tool still
// opens the moved copy with its log. Returns the new name, or nullopt after logging an error
// if anything could not be moved.
std::optional<std::string> moveStoreFileAside(const std::string& path);

}  // namespace rh
