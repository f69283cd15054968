#pragma once
// Opens the store's SQLite file and makes it ready for use: checks it is intact, has this
// store's schema (creating it in a new file), and sets the journal mode that makes each save
// atomic and durable.

#include <string>

#include "platform/store/sqlite_handles.h"

namespace rh {

struct StoreDatabaseOpen {
  SqliteDb db;          // null on failure
  std::string problem;  // why it failed, for the log
  // True when the file itself is unusable (not a database, damaged, wrong schema, not a
  // regular file), so moving it aside and starting fresh may help. False for conditions such
  // as permissions, another process holding a lock, a full disk, an I/O error or lack of
  // memory: the file may be fine, and it is left as it is.
  bool fileAtFault = false;
  bool readOnly = false;  // the file is intact but cannot be written (permissions, mount)
};

StoreDatabaseOpen openStoreDatabase(const std::string& path);

// Classifies an SQLite result code the same way as StoreDatabaseOpen::fileAtFault.
bool sqliteErrorBlamesFile(int code);

}  // namespace rh
