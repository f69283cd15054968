/*
 * Keeps an object's active state in step with its ancestors, creates its components and passes
 * named messages to them. State changes run down the subtree through refreshActive, which leaves
 * the callbacks to the engine; messages go through deliver, which activeInHierarchy_ gates for
 * each object. Callbacks can change the lists being walked, so those loops use indices.
 */
#include "platform/engine/scene_object.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {
  handle_ = HandleTable::objects().acquire(this);
}

SceneObject::~SceneObject() {
  // Released while the components still exist: components_ is destroyed only after this body ends.
  for (auto& c : components_) HandleTable::components().release(c->handle_);
  HandleTable::objects().release(handle_);
}

void SceneObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::warning("Layer " + std::to_string(layer) + " of \"" + name_ +
                 "\" is outside 0-31; ignored");
    return;
  }
  layer_ = layer;
}

std::string SceneObject::path() const {
  std::string path = name_;
  // Prepends each ancestor in turn: "Lamp", then "Kitchen/Lamp", then "House/Kitchen/Lamp".
  for (const SceneObject* p = parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

SceneObject* SceneObject::parent() const {
  Transform* p = transform_.parent();
  return p ? &p->object() : nullptr;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->activeChanged(*this);
}

void SceneObject::onParentChanged() {
  // An object not yet placed in the world keeps its inactive state, however it is parented.
  if (!placed_) return;
  SceneObject* p = parent();
  // A root has no parent to hold it back, so it counts as under an active one.
  refreshActive(p ? p->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
  // Every condition must hold: with activeSelf_ true under an inactive parent, the result is still
  // false.
  const bool nowActive = placed_ && !isTemplate_ && !destroyPending_ && activeSelf_ && parentActive;
  if (nowActive != activeInHierarchy_) {
    // Stored before the callbacks run, so they see the new state.
    activeInHierarchy_ = nowActive;
    // Index loops: callbacks may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) engine_->refreshComponent(*components_[i]);
  } else if (nowActive) {
    // Already active: components added while building may still need their callbacks.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (!c.created_ || (c.enabled_ && !c.live_)) engine_->refreshComponent(c);
    }
  } else {
    // Inactive before and after: the walk stops here and leaves the children alone.
    return;
  }
  // The state may have changed again inside a callback; children follow the current state.
  for (size_t i = 0; i < transform_.children().size(); ++i) {
    transform_.children()[i]->object().refreshActive(activeInHierarchy_);
  }
}

Component* SceneObject::addComponent(const ComponentType& type) {
  std::unique_ptr<Component> made = type.create();
  Component* c = made.get();
  // Owner, type and handle are set and the component is listed before the engine hears of it. The
  // object owns the component; the returned pointer only borrows it.
  c->object_ = this;
  c->type_ = &type;
  c->handle_ = HandleTable::components().acquire(c);
  components_.push_back(std::move(made));
  engine_->componentAdded(*c);
  return c;
}

Component* SceneObject::addComponent(std::string_view typeName) {
  const ComponentType* type = ComponentRegistry::find(typeName);
  if (!type) {
    Log::error("Unknown component type \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  return addComponent(*type);
}

int SceneObject::deliver(Name name, const MessageArg& arg) {
  int receivers = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    // Refers to the component itself, not its list slot, so it stays valid if the operation adds
    // components and the list reallocates.
    Component& c = *components_[i];
    if (!c.destroyed_ && c.runOperation(name, arg)) ++receivers;
  }
  return receivers;
}

int SceneObject::sendMessage(Name name, const MessageArg& arg, Receiver r) {
  // An inactive object delivers nothing and so counts as having no receiver.
  const int n = activeInHierarchy_ ? deliver(name, arg) : 0;
  if (n == 0 && r == Receiver::Required) {
    Log::warning("Message \"" + name.text() + "\" has no receiver on \"" + name_ + "\"");
  }
  return n;
}

int SceneObject::broadcastInner(Name name, const MessageArg& arg) {
  // An inactive object cuts off its whole branch.
  if (!activeInHierarchy_) return 0;
  int n = deliver(name, arg);
  for (size_t i = 0; i < transform_.children().size(); ++i) {
    n += transform_.children()[i]->object().broadcastInner(name, arg);
  }
  return n;
}

int SceneObject::broadcastMessage(Name name, const MessageArg& arg, Receiver r) {
  const int n = broadcastInner(name, arg);
  if (n == 0 && r == Receiver::Required) {
    Log::warning("Message \"" + name.text() + "\" has no receiver under \"" + name_ + "\"");
  }
  return n;
}

int SceneObject::sendMessageUpwards(Name name, const MessageArg& arg, Receiver r) {
  int n = 0;
  for (SceneObject* o = this; o; o = o->parent()) {
    // Inactive objects are skipped but the climb goes on, so an active parent still receives what
    // its inactive child sends up.
    if (o->activeInHierarchy_) n += o->deliver(name, arg);
  }
  if (n == 0 && r == Receiver::Required) {
    Log::warning("Message \"" + name.text() + "\" has no receiver above \"" + name_ + "\"");
  }
  return n;
}

// The first match in list order wins; the object must not be null.
Component* findComponentForRef(SceneObject* o, const std::function<bool(Component*)>& matches) {
  for (const auto& c : o->components()) {
    if (matches(c.get())) return c.get();
  }
  return nullptr;
}

}  // namespace rh
