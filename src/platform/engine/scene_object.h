#pragma once
// A scene object: name, tag, layer, active flag, a transform and a list of components.
// Objects are created, found and destroyed through the Engine, which owns them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/handle.h"
#include "platform/engine/message.h"
#include "platform/engine/names.h"
#include "platform/engine/transform.h"

namespace rh {

class Engine;

// How a message treats a missing receiver.
enum class Receiver { Required, NotRequired };

class SceneObject {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  HandleTable::Id handleId() const { return handle_; }

  const std::string& name() const { return name_; }
  // Its names from the root down, "House/Kitchen/Lamp": the form references and finds take.
  std::string path() const;
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0..31; out-of-range values are refused with a warning

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Switching an object on or off runs the enable/disable callbacks of the subtree at once.
  void setActive(bool active);

  bool isDestroyed() const { return destroyPending_; }
  bool isTemplate() const { return isTemplate_; }
  SceneObject* parent() const;

  // Components.
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(componentType<T>()));
  }
  Component* addComponent(const ComponentType& type);
  Component* addComponent(std::string_view typeName);  // by registered name; null if unknown

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // Searches this object, then its descendants depth first (active ones unless includeInactive).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const Transform* c : transform_.children()) {
      if (T* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    getComponents(out);
    for (const Transform* c : transform_.children()) {
      c->object().getComponentsInChildren(out, includeInactive);
    }
  }
  // Searches this object, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent()) {
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Messages by name: every component of the object that defines the operation runs it.
  // Returns the number of receivers; with Receiver::Required, none logs a warning.
  int sendMessage(Name name, const MessageArg& arg = {}, Receiver r = Receiver::Required);
  // This object and all its active descendants.
  int broadcastMessage(Name name, const MessageArg& arg = {}, Receiver r = Receiver::Required);
  // This object and its ancestors.
  int sendMessageUpwards(Name name, const MessageArg& arg = {}, Receiver r = Receiver::Required);

 private:
  friend class Engine;
  friend class Transform;
  friend class SceneLoader;

  int deliver(Name name, const MessageArg& arg);
  int broadcastInner(Name name, const MessageArg& arg);
  void onParentChanged();
  void refreshActive(bool parentActive);

  Engine* engine_;
  HandleTable::Id handle_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool placed_ = false;      // part of the world (false while a scene is being built)
  bool isTemplate_ = false;  // parked template: never found, never active
  bool survivesLoads_ = false;
  uint32_t sceneSerial_ = 0;  // the scene that owns it; 0 for objects kept across loads
  int32_t ownerIndex_ = -1;   // index in the engine's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

inline ObjectRef::ObjectRef(const SceneObject* object) {
  if (object) id_ = object->handleId();
}

}  // namespace rh
