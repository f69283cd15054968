#pragma once
// Which collider pairs touch, step to step: an open-addressing hash set of pair keys, each
// stamped with the last step that saw it touching. A step marks the pairs touching now; pairs
// left unmarked have ended. Pairs are keyed by the two colliders' world slots. Nothing
// allocates once the table has grown to the scene's usual pair count.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rh {

class PairTracker {
 public:
  PairTracker() { entries_.resize(kInitialCapacity); }

  static uint64_t key(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
  }
  static uint32_t lowSlot(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
  static uint32_t highSlot(uint64_t key) { return static_cast<uint32_t>(key); }

  size_t touchingCount() const { return size_; }

  void beginStep() { ++stamp_; }
  // Marks a tracked pair as still touching; false if it is not tracked.
  bool refresh(uint64_t key) {
    Entry* e = find(key);
    if (!e) return false;
    e->stamp = stamp_;
    return true;
  }
  // Starts tracking a pair that began touching this step.
  void insert(uint64_t key) {
    if ((size_ + 1) * 2 > entries_.size()) grow();
    place(key, stamp_);
    ++size_;
  }
  // Drops the pairs not marked since beginStep(), calling ended(key) for each.
  template <class Ended>
  void endStep(Ended&& ended) {
    scratch_.clear();
    for (const Entry& e : entries_) {
      if (e.key != 0 && e.stamp != stamp_) scratch_.push_back(e.key);
    }
    for (uint64_t k : scratch_) {
      erase(k);
      ended(k);
    }
  }
  // Drops every pair that involves `slot`, calling removed(key) for each.
  template <class Removed>
  void forget(uint32_t slot, Removed&& removed) {
    scratch_.clear();
    for (const Entry& e : entries_) {
      if (e.key != 0 && (lowSlot(e.key) == slot || highSlot(e.key) == slot)) {
        scratch_.push_back(e.key);
      }
    }
    for (uint64_t k : scratch_) {
      erase(k);
      removed(k);
    }
  }

 private:
  struct Entry {
    uint64_t key = 0;  // 0 is free: a real key has two different slots, so it is never 0
    uint32_t stamp = 0;
  };
  static constexpr size_t kInitialCapacity = 256;  // a power of two

  size_t home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (entries_.size() - 1);
  }
  Entry* find(uint64_t key) {
    for (size_t i = home(key);; i = (i + 1) & (entries_.size() - 1)) {
      if (entries_[i].key == key) return &entries_[i];
      if (entries_[i].key == 0) return nullptr;
    }
  }
  void place(uint64_t key, uint32_t stamp) {
    size_t i = home(key);
    while (entries_[i].key != 0) i = (i + 1) & (entries_.size() - 1);
    entries_[i] = {key, stamp};
  }
  // Linear probing with backward shifting, so no tombstones pile up.
  void erase(uint64_t key) {
    const size_t mask = entries_.size() - 1;
    size_t i = home(key);
    while (entries_[i].key != key) {
      if (entries_[i].key == 0) return;
      i = (i + 1) & mask;
    }
    --size_;
    for (size_t j = (i + 1) & mask; entries_[j].key != 0; j = (j + 1) & mask) {
      const size_t h = home(entries_[j].key);
      // Move j back into the hole at i unless its home lies cyclically in (i, j].
      if (((j - h) & mask) >= ((j - i) & mask)) {
        entries_[i] = entries_[j];
        i = j;
      }
    }
    entries_[i] = {};
  }
  void grow() {
    std::vector<Entry> old(entries_.size() * 2);
    old.swap(entries_);
    for (const Entry& e : old) {
      if (e.key != 0) place(e.key, e.stamp);
    }
  }

  std::vector<Entry> entries_;
  std::vector<uint64_t> scratch_;
  size_t size_ = 0;
  uint32_t stamp_ = 0;
};

}  // namespace rh
