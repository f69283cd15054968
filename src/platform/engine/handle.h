#pragma once
// Generation-checked references to scene objects and components.
//
// Every live scene object and component owns a slot in a process-wide table. A reference stores
// the slot index and the serial number the slot had when the reference was taken; serials are
// never reused, so once the target is destroyed the reference tests as unset for good, even after
// the slot is handed to a new object.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace rh {

class SceneObject;
class Component;

class HandleTable {
 public:
  struct Id {
    uint32_t index = 0;
    uint32_t serial = 0;  // 0 never names a live slot
  };

  Id acquire(void* target);
  void release(Id id);
  void* lookup(Id id) const {
    if (id.serial == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.serial == id.serial ? s.target : nullptr;
  }
  size_t liveCount() const { return slots_.size() - free_.size(); }

  static HandleTable& objects();
  static HandleTable& components();

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t serial = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// A reference to a scene object. Tests as unset once the object is destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}                                  // NOLINT: implicit, like a pointer
  ObjectRef(const SceneObject* object);                         // NOLINT: implicit, like a pointer
  ObjectRef(const SceneObject& object) : ObjectRef(&object) {}  // NOLINT

  SceneObject* get() const { return static_cast<SceneObject*>(HandleTable::objects().lookup(id_)); }
  explicit operator bool() const { return get() != nullptr; }
  SceneObject* operator->() const { return get(); }
  SceneObject& operator*() const { return *get(); }
  HandleTable::Id id() const { return id_; }

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.id_.index == b.id_.index && a.id_.serial == b.id_.serial;
  }

 private:
  HandleTable::Id id_;
};

// A reference to a component of type T (or a subclass). Tests as unset once it is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}                        // NOLINT
  Ref(const T* component);                      // NOLINT: implicit, like a pointer
  Ref(const T& component) : Ref(&component) {}  // NOLINT
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast

  T* get() const;
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  HandleTable::Id id() const { return id_; }

  friend bool operator==(const Ref& a, const Ref& b) {
    return a.id_.index == b.id_.index && a.id_.serial == b.id_.serial;
  }

 private:
  HandleTable::Id id_;
};

}  // namespace rh
