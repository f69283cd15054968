/*
 * Hands out table slots, reusing the most recently freed index first and stamping each acquisition
 * with a fresh serial, starting at 1.
 */
#include "platform/engine/handle.h"

namespace rh {
namespace {
uint32_t nextSerial() {
  static uint32_t serial = 0;
  return ++serial;
}
}  // namespace

HandleTable::Id HandleTable::acquire(void* target) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  const uint32_t serial = nextSerial();
  slots_[index] = {target, serial};
  return {index, serial};
}

// Stale or repeated ids are ignored; otherwise an index could enter free_ twice and serve two
// targets.
void HandleTable::release(Id id) {
  if (id.serial == 0 || id.index >= slots_.size() || slots_[id.index].serial != id.serial) return;
  slots_[id.index] = {};
  free_.push_back(id.index);
}

HandleTable& HandleTable::objects() {
  static HandleTable t;
  return t;
}

HandleTable& HandleTable::components() {
  static HandleTable t;
  return t;
}

}  // namespace rh
