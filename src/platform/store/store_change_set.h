#pragma once
// The changes one commit writes to the store file: a copy, so the game can go on writing to
// its table while a writer thread commits them.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/key_value_table.h"

namespace rh {

struct StoreChangeSet {
  // Applied in this order: every row goes first when clearsAll, then the deletes, then the
  // writes. A key is never both deleted and written.
  bool clearsAll = false;
  std::vector<std::string> deleted;
  std::vector<std::pair<std::string, StoreValue>> written;

  bool empty() const { return !clearsAll && deleted.empty() && written.empty(); }
  std::size_t size() const { return deleted.size() + written.size() + (clearsAll ? 1 : 0); }
  void clear();  // keeps the buffers for the next use

  // Folds `newer` in, so that committing the result equals committing this, then `newer`.
  void absorb(StoreChangeSet&& newer);
};

}  // namespace rh
