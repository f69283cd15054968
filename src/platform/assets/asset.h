#pragma once
// Assets: shared, immutable-by-convention data (sprites, textures, clips, materials, meshes)
// named by a path-like string. Scene files refer to them by name; a registry per asset type
// hands out the one shared instance of each name.
//
// A type opts in by deriving from Asset and providing
//   static std::shared_ptr<T> makeNamed(const std::string& name);  // null: no such asset
// which the registry calls the first time a name is asked for (to load a file or build a
// generated asset).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/fields.h"

namespace rh {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

template <class T>
class AssetRegistry {
 public:
  // The shared asset of that name, made on first use; null if it cannot be made.
  static std::shared_ptr<T> get(const std::string& name) {
    auto& m = table();
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    std::shared_ptr<T> made = T::makeNamed(name);
    if (made) {
      made->setName(name);
      m.emplace(name, made);
    }
    return made;
  }
  // Registers (or replaces) an asset under its name, e.g. one generated in code.
  static void put(std::shared_ptr<T> asset) {
    if (asset) table()[asset->name()] = std::move(asset);
  }
  static void clear() { table().clear(); }

 private:
  static std::map<std::string, std::shared_ptr<T>, std::less<>>& table() {
    static std::map<std::string, std::shared_ptr<T>, std::less<>> t;
    return t;
  }
};

// Asset fields in scene files are the asset's name; null or "" leaves the field empty.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void load(std::shared_ptr<T>& v, FieldValue j, LoadContext&) {
    if (j.isNull() || (j.isString() && j.asString().empty())) {
      v = nullptr;
      return;
    }
    if (!j.isString()) throw FieldError("expected an asset name, found " + j.typeName());
    v = AssetRegistry<T>::get(j.asString());
    if (!v) throw FieldError("no asset named \"" + j.asString() + "\"");
  }
  static FieldData save(const std::shared_ptr<T>& v) {
    return v ? FieldData(v->name()) : FieldData(nullptr);
  }
  static void copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, const CloneContext&) {
    d = s;
  }
};

}  // namespace rh
