#pragma once
// The base of every component: lifecycle callbacks, enable flag, timed sequences, delayed calls
// and named operations (the targets of messages and delayed calls).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/message.h"
#include "platform/engine/names.h"
#include "platform/engine/sequence.h"

namespace rh {

class Engine;
class SceneObject;
class Transform;
class Collider;
struct Contact;
struct ComponentType;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const ComponentType& type() const { return *type_; }

  // The component's own enable flag, and whether it is live (enabled on an active object).
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool isDestroyed() const { return destroyed_; }
  HandleTable::Id handleId() const { return handle_; }

  // Lifecycle callbacks. Override them as public members.
  virtual void onCreated() {}      // once, when the object is first active in the hierarchy
  virtual void onEnabled() {}      // each time it becomes live
  virtual void onDisabled() {}     // each time it stops being live
  virtual void onFirstFrame() {}   // once, before its first per-frame call
  virtual void onFrame() {}        // every frame while live
  virtual void onPhysicsStep() {}  // every fixed physics step while live
  virtual void onContactBegin(const Contact&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onAppPaused(bool /*paused*/) {}
  virtual void onDestroyed() {}  // only if onCreated ran

  // Timed sequences, owned by this component; they stop when its object is switched off or
  // destroyed. The sequence runs at once up to its first wait.
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();

  // Named operations: the receivers of messages and of delayed calls by name.
  using Operation = std::function<void(const MessageArg&)>;
  void defineOperation(Name name, Operation op);
  template <class C>
  void defineOperation(Name name, void (C::*method)()) {
    defineOperation(name,
                    [this, method](const MessageArg&) { (static_cast<C*>(this)->*method)(); });
  }
  template <class C, class A>
  void defineOperation(Name name, void (C::*method)(A)) {
    defineOperation(name, [this, method](const MessageArg& a) {
      using Arg = std::decay_t<A>;
      if constexpr (std::is_same_v<Arg, float>) {
        (static_cast<C*>(this)->*method)(argFloat(a));
      } else if constexpr (std::is_same_v<Arg, int>) {
        (static_cast<C*>(this)->*method)(argInt(a));
      } else if constexpr (std::is_same_v<Arg, bool>) {
        (static_cast<C*>(this)->*method)(argInt(a) != 0);
      } else {
        (static_cast<C*>(this)->*method)(argString(a));
      }
    });
  }
  bool hasOperation(Name name) const;
  // Runs the named operation now; false when this component has none of that name.
  bool runOperation(Name name, const MessageArg& arg = {});

  // Delayed calls: run the named operation after `seconds` of game time.
  void callLater(Name name, float seconds);
  void cancelCalls(Name name);
  void cancelAllCalls();
  bool isCallPending(Name name) const;
  bool isAnyCallPending() const;

 private:
  friend class Engine;
  friend class SceneObject;

  struct NamedOperation {
    Name name;
    Operation op;
  };

  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  HandleTable::Id handle_;
  std::vector<std::unique_ptr<NamedOperation>> operations_;
  bool enabled_ = true;
  bool created_ = false;    // onCreated has run
  bool started_ = false;    // onFirstFrame has run
  bool live_ = false;       // onEnabled ran and onDisabled has not since
  bool destroyed_ = false;  // destroy requested
  bool startQueued_ = false;
  int32_t frameSlot_ = -1;    // index in the engine's per-frame list
  int32_t physicsSlot_ = -1;  // index in the engine's physics-step list
};

template <class T>
Ref<T>::Ref(const T* component) {
  if (component) id_ = static_cast<const Component*>(component)->handleId();
}

template <class T>
T* Ref<T>::get() const {
  return static_cast<T*>(static_cast<Component*>(HandleTable::components().lookup(id_)));
}

}  // namespace rh
