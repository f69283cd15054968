/*
 * Keeps one dense vector of live components per type looked up, with a slot table by handle index,
 * so that joining and leaving touch single entries. A new list starts empty in add and is filled
 * through fillLast. After that, joined and left reach the lists through a cache per component
 * type, which add clears.
 */
#include "platform/engine/live_components.h"

#include "platform/engine/component.h"

namespace rh {

const std::vector<Component*>& LiveComponents::add(const void* key, Accepts accepts) {
  auto list = std::make_unique<List>();
  list->key = key;
  list->accepts = accepts;
  list->items.reserve(64);
  lists_.push_back(std::move(list));
  membership_.clear();  // every type may belong to the new list too
  return lists_.back()->items;
}

void LiveComponents::fillLast(Component& c) {
  List& list = *lists_.back();
  if (list.accepts(c)) join(list, c);
}

const std::vector<uint16_t>& LiveComponents::listsFor(const Component& c) {
  auto it = membership_.find(&c.type());
  if (it != membership_.end()) return it->second;
  std::vector<uint16_t> lists;
  for (size_t i = 0; i < lists_.size(); ++i) {
    if (lists_[i]->accepts(c)) lists.push_back(static_cast<uint16_t>(i));
  }
  return membership_.emplace(&c.type(), std::move(lists)).first->second;
}

void LiveComponents::join(List& list, Component& c) {
  const uint32_t h = c.handleId().index;
  // Grows by half more than needed, so rising indices do not resize each time: index 10 gives 10 +
  // 1 + 5 = 16 slots, new ones set to -1.
  if (h >= list.slotByHandle.size()) list.slotByHandle.resize(h + 1 + h / 2, -1);
  int32_t& slot = list.slotByHandle[h];
  if (slot >= 0) return;
  slot = static_cast<int32_t>(list.items.size());
  list.items.push_back(&c);
}

void LiveComponents::joined(Component& c) {
  if (lists_.empty()) return;
  for (uint16_t i : listsFor(c)) join(*lists_[i], c);
}

void LiveComponents::left(Component& c) {
  if (lists_.empty()) return;
  const uint32_t h = c.handleId().index;
  // Only the lists its type belongs to can hold it.
  for (uint16_t i : listsFor(c)) {
    List& list = *lists_[i];
    if (h >= list.slotByHandle.size() || list.slotByHandle[h] < 0) continue;
    const auto slot = static_cast<size_t>(list.slotByHandle[h]);
    list.slotByHandle[h] = -1;
    Component* last = list.items.back();
    list.items.pop_back();
    // The last member fills the gap: taking B out of [A, B, C] gives [A, C], with C now at slot 1.
    // If c is itself the last, the pop is enough, and writing its slot here would mark it as
    // present again.
    if (last != &c) {
      list.items[slot] = last;
      list.slotByHandle[last->handleId().index] = static_cast<int32_t>(slot);
    }
  }
}

}  // namespace rh
