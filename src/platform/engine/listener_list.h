#pragma once
// Callbacks registered by id: the one listener list of the engine, the UI controls and the
// services. A listener may add or remove listeners (itself included) while it runs: removals
// take effect at once, additions run from the next notification on.

#include <functional>
#include <memory>
#include <vector>

namespace rh {

template <class... Args>
class ListenerList {
 public:
  using Listener = std::function<void(Args...)>;

  int add(Listener listener) {
    entries_.push_back(std::make_unique<Entry>(Entry{nextId_, std::move(listener), false}));
    return nextId_++;
  }
  void remove(int id) {
    for (auto& e : entries_) {
      if (e->id == id) e->removed = true;
    }
    sweep();
  }
  void clear() {
    for (auto& e : entries_) e->removed = true;
    sweep();
  }
  size_t size() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e->removed ? 0 : 1;
    return n;
  }
  void notify(Args... args) {
    ++depth_;
    // Entries are boxed, so one added while another runs does not move the running one.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
      Entry& e = *entries_[i];
      if (!e.removed) e.listener(args...);
    }
    --depth_;
    sweep();
  }

 private:
  struct Entry {
    int id;
    Listener listener;
    bool removed;
  };
  void sweep() {
    if (depth_ == 0) std::erase_if(entries_, [](const auto& e) { return e->removed; });
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace rh
