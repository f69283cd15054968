#pragma once
// Reads a store file without writing anything to it or beside it, for a game that has to run
// on a save it cannot write (a read-only file, folder or mount, a full disk, a save in use by
// another copy of the game).

#include <optional>
#include <string>

#include "platform/store/key_value_table.h"

namespace rh {

struct ReadOnlyStoreRead {
  std::optional<KeyValueTable> values;  // every readable key, counted as saved; none on failure
  std::string problem;                  // why it could not be read
};

// Rows that cannot be read are skipped with a warning, as when the store opens normally.
ReadOnlyStoreRead readStoreFileReadOnly(const std::string& path);

}  // namespace rh
