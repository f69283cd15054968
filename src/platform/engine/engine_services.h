#pragma once
// What the engine keeps of its services: one object per type (the physics world, virtual input,
// the audio system, ...), owned for the engine's life, and the systems among them in their
// declared order (system_order.h) for the frame's hooks. Engine::service<T>() and friends are the
// typed front; this is the untyped store behind them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine_system.h"

namespace rh {

class EngineServices {
 public:
  EngineServices() = default;
  ~EngineServices();  // services go in the reverse order of their installation
  EngineServices(const EngineServices&) = delete;
  EngineServices& operator=(const EngineServices&) = delete;

  // The service installed under `key`, or null.
  void* find(const void* key) const {
    for (const Owned& o : owned_) {
      if (o.key == key && key) return o.object;
    }
    return nullptr;
  }
  // Takes ownership of `object` (freed with `destroy`) under `key` (null: not found by key).
  // `system` is the object as an engine system when it is one, else null.
  void add(const void* key, void* object, void (*destroy)(void*), EngineSystem* system);

  // Calls `hook` on every system in the declared order. A system installed while a walk is on
  // (services install on first use, which may be inside a hook) joins once the walk is over.
  template <class Hook>
  void walk(Hook&& hook) {
    ++walking_;
    for (const Entry& e : ordered_) hook(*e.system);
    --walking_;
    if (walking_ == 0 && !arriving_.empty()) mergeArrivals();
  }

  // The systems in the order the frame calls them.
  std::vector<const EngineSystem*> systemsInOrder() const;

 private:
  struct Owned {
    const void* key;
    void* object;
    void (*destroy)(void*);
  };
  struct Entry {
    EngineSystem* system;
    uint32_t installed;  // install count: ties in order keep installation order
  };
  void insertOrdered(const Entry& e);
  void mergeArrivals();

  std::vector<Owned> owned_;
  std::vector<Entry> ordered_;
  std::vector<Entry> arriving_;
  uint32_t installs_ = 0;
  int walking_ = 0;
};

}  // namespace rh
