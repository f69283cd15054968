#pragma once
// A flat list of components that the engine walks every frame or step. Each member keeps its
// index in a slot of its own, so joining and leaving are O(1). Leaving leaves a hole (null) rather
// than moving anyone: the list may be walked while callbacks make components leave. compact()
// closes the holes at a point where nobody walks it.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"

namespace rh {

class ComponentList {
 public:
  // `slot` names the member of Component that holds its index in this list (-1: not in it).
  explicit ComponentList(int32_t Component::*slot, size_t reserve = 0) : slot_(slot) {
    items_.reserve(reserve);
  }

  // Appends `c` unless it is already a member.
  void join(Component& c) {
    int32_t& index = c.*slot_;
    if (index >= 0) return;
    index = static_cast<int32_t>(items_.size());
    items_.push_back(&c);
  }
  // Leaves a hole where `c` was; nothing when it is not a member.
  void leave(Component& c) {
    int32_t& index = c.*slot_;
    if (index < 0) return;
    items_[static_cast<size_t>(index)] = nullptr;
    index = -1;
    hasHoles_ = true;
  }
  // Closes the holes, keeping the members' order.
  void compact() {
    if (!hasHoles_) return;
    size_t w = 0;
    for (Component* c : items_) {
      if (!c) continue;
      c->*slot_ = static_cast<int32_t>(w);
      items_[w++] = c;
    }
    items_.resize(w);
    hasHoles_ = false;
  }

  // Members by index, holes included (null); members that join during a walk land beyond the
  // size the walk started with.
  size_t size() const { return items_.size(); }
  Component* operator[](size_t i) const { return items_[i]; }

 private:
  int32_t Component::*slot_;
  std::vector<Component*> items_;
  bool hasHoles_ = false;
};

}  // namespace rh
