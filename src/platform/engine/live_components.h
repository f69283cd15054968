#pragma once
// Per-type lists of the live components (enabled on an active object), kept up to date as
// components are enabled, disabled and destroyed, so systems that look for every camera, light or
// renderer each frame read a list instead of scanning every object.
//
// A list for a type T holds every live component that is a T (subclasses included). It is made on
// the first look-up and filled from the scene then; from there on joining and leaving cost O(1).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rh {

class Component;
struct ComponentType;

// A read-only view of one list, typed. It stays valid for the life of the engine, but its
// contents change as components go live or stop being live: a caller that switches components
// on or off while it walks the view must copy the members first. The order is the order in which
// the members went live, with a leaver's place taken by the last member.
template <class T>
class LiveView {
 public:
  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    iterator() = default;
    explicit iterator(Component* const* at) : at_(at) {}
    T* operator*() const { return static_cast<T*>(*at_); }
    T* operator[](difference_type n) const { return static_cast<T*>(at_[n]); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++at_;
      return old;
    }
    iterator& operator--() {
      --at_;
      return *this;
    }
    iterator operator--(int) {
      iterator old = *this;
      --at_;
      return old;
    }
    iterator& operator+=(difference_type n) {
      at_ += n;
      return *this;
    }
    iterator& operator-=(difference_type n) {
      at_ -= n;
      return *this;
    }
    friend iterator operator+(iterator i, difference_type n) { return i += n; }
    friend iterator operator+(difference_type n, iterator i) { return i += n; }
    friend iterator operator-(iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(iterator a, iterator b) { return a.at_ - b.at_; }
    friend auto operator<=>(iterator a, iterator b) = default;

   private:
    Component* const* at_ = nullptr;
  };

  explicit LiveView(const std::vector<Component*>& items) : items_(&items) {}
  iterator begin() const { return iterator(items_->data()); }
  iterator end() const { return iterator(items_->data() + items_->size()); }
  size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  T* operator[](size_t i) const { return static_cast<T*>((*items_)[i]); }

 private:
  const std::vector<Component*>* items_;
};

class LiveComponents {
 public:
  // Tests whether a component is of the list's type.
  using Accepts = bool (*)(const Component&);

  // The list for `key` (one per type), or null when nobody has asked for it yet.
  const std::vector<Component*>* find(const void* key) const {
    for (const auto& l : lists_) {
      if (l->key == key) return &l->items;
    }
    return nullptr;
  }
  // Makes the list for `key`; the caller fills it with the components that are live now.
  const std::vector<Component*>& add(const void* key, Accepts accepts);
  // Adds `c` to the list last made, if it is of that list's type (filling a new list).
  void fillLast(Component& c);

  // `c` went live / stopped being live (or is being destroyed). Leaving a list it is not in is
  // a no-op.
  void joined(Component& c);
  void left(Component& c);

  size_t listCount() const { return lists_.size(); }

 private:
  struct List {
    const void* key = nullptr;
    Accepts accepts = nullptr;
    std::vector<Component*> items;
    std::vector<int32_t> slotByHandle;  // by component handle index; -1 or missing: not in it
  };
  void join(List& list, Component& c);
  const std::vector<uint16_t>& listsFor(const Component& c);

  std::vector<std::unique_ptr<List>> lists_;
  // Which lists each component type belongs to, worked out on its type's first join.
  std::unordered_map<const ComponentType*, std::vector<uint16_t>> membership_;
};

}  // namespace rh
