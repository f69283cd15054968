#pragma once
// The run-time description of a component type: its name, how to make one, which per-frame
// callbacks it wants, and its fields. Scene files name types through the registry.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/fields.h"

namespace rh {

class Component;

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  bool wantsFrame = true;
  bool wantsPhysicsStep = true;
  std::vector<FieldInfo> fields;

  const FieldInfo* field(std::string_view fieldName) const { return findField(fields, fieldName); }
};

namespace detail {
// True unless T provably keeps the base class's empty callback.
template <class T>
constexpr bool overridesFrame() {
  if constexpr (requires { &T::onFrame; }) {
    return !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
  } else {
    return true;
  }
}
template <class T>
constexpr bool overridesPhysicsStep() {
  if constexpr (requires { &T::onPhysicsStep; }) {
    return !std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
  } else {
    return true;
  }
}
}  // namespace detail

template <class T>
ComponentType& componentType() {
  static ComponentType type = [] {
    ComponentType t;
    t.name = typeid(T).name();
    t.create = [] { return std::unique_ptr<Component>(new T()); };
    t.wantsFrame = detail::overridesFrame<T>();
    t.wantsPhysicsStep = detail::overridesPhysicsStep<T>();
    if constexpr (requires(FieldTable<T> & f) { T::describe(f); }) {
      FieldTable<T> table;
      T::describe(table);
      // Callers hand fields a Component*; turn it into the T* the table was built for, which
      // differs when Component is not T's first base.
      for (FieldInfo& f : table.fields()) {
        auto asT = [](const void* c) {
          return static_cast<const void*>(static_cast<const T*>(static_cast<const Component*>(c)));
        };
        auto asTMut = [](void* c) {
          return static_cast<void*>(static_cast<T*>(static_cast<Component*>(c)));
        };
        f.load = [inner = std::move(f.load), asTMut](void* o, FieldValue j, LoadContext& ctx) {
          inner(asTMut(o), j, ctx);
        };
        f.save = [inner = std::move(f.save), asT](const void* o) { return inner(asT(o)); };
        f.copy = [inner = std::move(f.copy), asT, asTMut](void* d, const void* s,
                                                          const CloneContext& ctx) {
          inner(asTMut(d), asT(s), ctx);
        };
      }
      t.fields = std::move(table.fields());
    }
    return t;
  }();
  return type;
}

// Component types by the names scene files use.
class ComponentRegistry {
 public:
  template <class T>
  static void add(std::string name) {
    ComponentType& t = componentType<T>();
    t.name = name;
    types()[std::move(name)] = &t;
  }
  static const ComponentType* find(std::string_view name);
  static std::vector<std::string> names();

 private:
  static std::map<std::string, ComponentType*, std::less<>>& types();
};

}  // namespace rh
