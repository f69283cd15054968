/*
 * Owned objects stay in installation order for teardown, while systems are also kept in a separate
 * list sorted for walking. A system added during a walk waits in arriving_ until the outermost
 * walk ends, since inserting into ordered_ would invalidate the iterators in use.
 */
#include "platform/engine/engine_services.h"

#include <algorithm>

namespace rh {

EngineServices::~EngineServices() {
  ordered_.clear();
  arriving_.clear();
  // Each entry leaves owned_ before its destroy runs, so find() called from a destructor cannot
  // return the entry being freed.
  while (!owned_.empty()) {
    const Owned o = owned_.back();
    owned_.pop_back();
    o.destroy(o.object);
  }
}

void EngineServices::add(const void* key, void* object, void (*destroy)(void*),
                         EngineSystem* system) {
  owned_.push_back({key, object, destroy});
  if (!system) return;
  const Entry e{system, installs_++};
  if (walking_ > 0) {
    arriving_.push_back(e);
  } else {
    insertOrdered(e);
  }
}

void EngineServices::insertOrdered(const Entry& e) {
  const auto later =
      std::upper_bound(ordered_.begin(), ordered_.end(), e, [](const Entry& a, const Entry& b) {
        if (a.system->order() != b.system->order()) return a.system->order() < b.system->order();
        return a.installed < b.installed;
      });
  ordered_.insert(later, e);
}

void EngineServices::mergeArrivals() {
  std::vector<Entry> arrived;
  arrived.swap(arriving_);
  for (const Entry& e : arrived) insertOrdered(e);
}

std::vector<const EngineSystem*> EngineServices::systemsInOrder() const {
  std::vector<const EngineSystem*> out;
  for (const Entry& e : ordered_) out.push_back(e.system);
  return out;
}

}  // namespace rh
