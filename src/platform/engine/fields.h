#pragma once
// Field descriptions: each component type (and each plain record nested in one) lists its
// fields once, name -> member. Scene loading, deep copies and the debug inspector all work from
// this one description.
//
//   static void describe(FieldTable<Level>& f) {
//     f.field("headShotCount", &Level::headShotCount);
//     f.field("levelsWave", &Level::levelsWave);   // std::vector<Wave>, Wave has describe()
//   }
//
// Codecs load from a FieldValue (a view of the file's value) and save to a FieldData; neither
// shows the JSON library, which only the loaders see (fields_json.h).
//
// Values in scene files: numbers, strings, booleans; vectors as [x, y, z]; colours as
// [r, g, b, a] or "#RRGGBB[AA]"; quaternions as Euler degrees [x, y, z]; enums as their number or
// registered name; references as {"ref": "<object id or path>"} with an optional
// "component": "<component id>"; template files as {"template": "<path under assets>"}.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/field_value.h"
#include "platform/engine/handle.h"

namespace rh {

class SceneObject;
class Component;
struct ComponentType;

// Raised by field loading; the loader adds the file, object and field to the message.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resolves references while a scene or template file is being built.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual SceneObject* resolveObject(FieldValue ref) = 0;             // throws FieldError
  virtual Component* resolveComponent(FieldValue ref) = 0;            // by component id, or null
  virtual SceneObject* resolveTemplate(const std::string& path) = 0;  // throws FieldError
};

// Maps originals to copies while a subtree is instantiated; anything outside maps to itself.
class CloneContext {
 public:
  virtual ~CloneContext() = default;
  virtual SceneObject* mapObject(SceneObject* original) const = 0;
  virtual Component* mapComponent(Component* original) const = 0;
};

struct FieldInfo {
  std::string name;
  std::function<void(void* owner, FieldValue value, LoadContext& ctx)> load;
  std::function<FieldData(const void* owner)> save;
  std::function<void(void* dst, const void* src, const CloneContext& ctx)> copy;
};

// Optional names for an enum's values, for scene files and the inspector:
//   template <> struct EnumNames<LevelMode> { static constexpr std::array names{"TimeTrial", ...};
//   };
template <class E>
struct EnumNames;

template <class V, class = void>
struct FieldCodec;

template <class T>
class FieldTable;

template <class R>
concept DescribedRecord = requires(FieldTable<R>& t) {
  R::describe(t);
};

template <class T>
class FieldTable {
 public:
  template <class V>
  FieldTable& field(std::string name, V T::*member) {
    FieldInfo info;
    info.name = std::move(name);
    info.load = [member](void* owner, FieldValue j, LoadContext& ctx) {
      FieldCodec<V>::load(static_cast<T*>(owner)->*member, j, ctx);
    };
    info.save = [member](const void* owner) {
      return FieldCodec<V>::save(static_cast<const T*>(owner)->*member);
    };
    info.copy = [member](void* dst, const void* src, const CloneContext& ctx) {
      FieldCodec<V>::copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
    };
    fields_.push_back(std::move(info));
    return *this;
  }

  // A value reached through accessors (for example virtual properties).
  template <class V, class G, class S>
  FieldTable& property(std::string name, G getter, S setter) {
    FieldInfo info;
    info.name = std::move(name);
    info.load = [setter](void* owner, FieldValue j, LoadContext& ctx) {
      V v{};
      FieldCodec<V>::load(v, j, ctx);
      (static_cast<T*>(owner)->*setter)(v);
    };
    info.save = [getter](const void* owner) {
      return FieldCodec<V>::save((static_cast<const T*>(owner)->*getter)());
    };
    info.copy = [getter, setter](void* dst, const void* src, const CloneContext&) {
      (static_cast<T*>(dst)->*setter)((static_cast<const T*>(src)->*getter)());
    };
    fields_.push_back(std::move(info));
    return *this;
  }

  std::vector<FieldInfo>& fields() { return fields_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }

 private:
  std::vector<FieldInfo> fields_;
};

const FieldInfo* findField(const std::vector<FieldInfo>& fields, std::string_view name);
// Loads every member of `value` (an object) into the fields; unknown names are errors.
void loadFields(const std::vector<FieldInfo>& fields, void* owner, FieldValue value,
                LoadContext& ctx);

// ---- Codecs ----

template <>
struct FieldCodec<bool> {
  static void load(bool& v, FieldValue j, LoadContext&) {
    if (j.isBool()) {
      v = j.asBool();
    } else if (j.isInteger()) {
      v = j.asInteger() != 0;
    } else {
      throw FieldError("expected a boolean, found " + j.typeName());
    }
  }
  static FieldData save(bool v) { return v; }
  static void copy(bool& d, bool s, const CloneContext&) { d = s; }
};

// Whole numbers of a field's type: the stored value is checked against the type's range before
// any narrowing (a wrapped 3e9 would load as -2147483648 without a word).
long long loadInteger(FieldValue j, long long min, unsigned long long max);

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static_assert(sizeof(V) <= sizeof(long long));
  static void load(V& v, FieldValue j, LoadContext&) {
    v = static_cast<V>(loadInteger(j, static_cast<long long>(std::numeric_limits<V>::min()),
                                   static_cast<unsigned long long>(std::numeric_limits<V>::max())));
  }
  static FieldData save(V v) { return v; }
  static void copy(V& d, V s, const CloneContext&) { d = s; }
};

// Whether a double survives the trip to float: finite and within float's range.
bool fitsFloat(double x);
double loadReal(FieldValue j, bool asFloat);

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static void load(V& v, FieldValue j, LoadContext&) {
    v = static_cast<V>(loadReal(j, std::is_same_v<V, float>));
  }
  static FieldData save(V v) { return v; }
  static void copy(V& d, V s, const CloneContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static void load(std::string& v, FieldValue j, LoadContext&) {
    if (!j.isString()) throw FieldError("expected a string, found " + j.typeName());
    v = j.asString();
  }
  static FieldData save(const std::string& v) { return v; }
  static void copy(std::string& d, const std::string& s, const CloneContext&) { d = s; }
};

void loadFloats(float* out, int count, FieldValue j, bool allowHexColour);

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void load(V& v, FieldValue j, LoadContext&) { loadFloats(&v[0], N, j, N >= 3); }
  static FieldData save(const V& v) {
    FieldData a = FieldData::array();
    for (int i = 0; i < N; ++i) a.push(v[i]);
    return a;
  }
  static void copy(V& d, const V& s, const CloneContext&) { d = s; }
};

template <>
struct FieldCodec<glm::quat> {
  static void load(glm::quat& v, FieldValue j, LoadContext& ctx);
  static FieldData save(const glm::quat& v);
  static void copy(glm::quat& d, const glm::quat& s, const CloneContext&) { d = s; }
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::names;
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static void load(E& v, FieldValue j, LoadContext& ctx) {
    if constexpr (NamedEnum<E>) {
      if (j.isString()) {
        const auto& names = EnumNames<E>::names;
        for (size_t i = 0; i < names.size(); ++i) {
          if (j.asString() == names[i]) {
            v = static_cast<E>(i);
            return;
          }
        }
        throw FieldError("unknown value \"" + j.asString() + "\"");
      }
    }
    U u{};
    FieldCodec<U>::load(u, j, ctx);
    v = static_cast<E>(u);
  }
  static FieldData save(E v) {
    if constexpr (NamedEnum<E>) {
      const auto i = static_cast<size_t>(v);
      if (i < EnumNames<E>::names.size()) return EnumNames<E>::names[i];
    }
    return static_cast<U>(v);
  }
  static void copy(E& d, E s, const CloneContext&) { d = s; }
};

FieldData saveObjectRef(const SceneObject* o);

template <>
struct FieldCodec<ObjectRef> {
  static void load(ObjectRef& v, FieldValue j, LoadContext& ctx);
  static FieldData save(const ObjectRef& v) { return saveObjectRef(v.get()); }
  static void copy(ObjectRef& d, const ObjectRef& s, const CloneContext& ctx);
};

// Implemented in scene_object.cpp so this header needs no full SceneObject.
Component* findComponentForRef(SceneObject* o, const std::function<bool(Component*)>& matches);

template <class T>
struct FieldCodec<Ref<T>> {
  static void load(Ref<T>& v, FieldValue j, LoadContext& ctx) {
    if (j.isNull()) {
      v = nullptr;
      return;
    }
    if (j.isObject() && j.contains("component")) {
      Component* c = ctx.resolveComponent(j);
      T* t = dynamic_cast<T*>(c);
      if (!t) throw FieldError("referenced component has the wrong type");
      v = t;
      return;
    }
    SceneObject* o = ctx.resolveObject(j);
    if (!o) {
      v = nullptr;
      return;
    }
    Component* c =
        findComponentForRef(o, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
    if (!c) throw FieldError("referenced object has no component of the wanted type");
    v = dynamic_cast<T*>(c);
  }
  static FieldData save(const Ref<T>& v);
  static void copy(Ref<T>& d, const Ref<T>& s, const CloneContext& ctx) {
    T* t = s.get();
    d = t ? dynamic_cast<T*>(ctx.mapComponent(t)) : nullptr;
  }
};

FieldData saveComponentRef(const Component* c);

template <class T>
FieldData FieldCodec<Ref<T>>::save(const Ref<T>& v) {
  return saveComponentRef(v.get());
}

template <class V>
struct FieldCodec<std::vector<V>> {
  static void load(std::vector<V>& v, FieldValue j, LoadContext& ctx) {
    if (!j.isArray()) throw FieldError("expected an array, found " + j.typeName());
    std::vector<V> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<V>::load(out[i], j[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
    v = std::move(out);
  }
  static FieldData save(const std::vector<V>& v) {
    FieldData a = FieldData::array();
    for (const auto& x : v) a.push(FieldCodec<V>::save(x));
    return a;
  }
  static void copy(std::vector<V>& d, const std::vector<V>& s, const CloneContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<V>::copy(d[i], s[i], ctx);
  }
};

// Plain records with their own describe().
template <class R>
const FieldTable<R>& recordFields() {
  static const FieldTable<R> table = [] {
    FieldTable<R> t;
    R::describe(t);
    return t;
  }();
  return table;
}

template <class R>
struct FieldCodec<R, std::enable_if_t<DescribedRecord<R> && !std::is_base_of_v<Component, R>>> {
  static void load(R& v, FieldValue j, LoadContext& ctx) {
    if (!j.isObject()) throw FieldError("expected an object, found " + j.typeName());
    loadFields(recordFields<R>().fields(), &v, j, ctx);
  }
  static FieldData save(const R& v) {
    FieldData o = FieldData::object();
    for (const auto& f : recordFields<R>().fields()) o.set(f.name, f.save(&v));
    return o;
  }
  static void copy(R& d, const R& s, const CloneContext& ctx) {
    for (const auto& f : recordFields<R>().fields()) f.copy(&d, &s, ctx);
  }
};

}  // namespace rh
