#include "platform/store/store_change_set.h"

#include <algorithm>

namespace rh {
namespace {

template <typename List, typename Key>
void eraseKey(List& list, const Key& matches) {
  list.erase(std::remove_if(list.begin(), list.end(), matches), list.end());
}

}  // namespace

void StoreChangeSet::clear() {
  clearsAll = false;
  deleted.clear();
  written.clear();
}

void StoreChangeSet::absorb(StoreChangeSet&& newer) {
  if (newer.clearsAll || empty()) {
    *this = std::move(newer);
    newer.clear();
    return;
  }
  // The sets are a handful of keys each, so plain searches beat building an index.
  for (std::string& key : newer.deleted) {
    eraseKey(written, [&](const auto& w) { return w.first == key; });
    if (std::find(deleted.begin(), deleted.end(), key) == deleted.end()) {
      deleted.push_back(std::move(key));
    }
  }
  for (auto& entry : newer.written) {
    std::string& key = entry.first;  // a plain name: lambdas may not capture structured bindings
    StoreValue& value = entry.second;
    eraseKey(deleted, [&](const std::string& d) { return d == key; });
    auto same =
        std::find_if(written.begin(), written.end(), [&](const auto& w) { return w.first == key; });
    if (same != written.end()) {
      same->second = std::move(value);
    } else {
      written.emplace_back(std::move(key), std::move(value));
    }
  }
  newer.clear();
}

}  // namespace rh
