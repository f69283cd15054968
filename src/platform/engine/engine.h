#pragma once
// The engine: owns the scene objects, runs the frame, keeps time, drives timed sequences and
// delayed calls, and loads scenes. One frame is one call of frame(); see frame() in engine.cpp
// (and docs/architecture.md) for the order of its phases.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/built_in_paths.h"
#include "platform/engine/component.h"
#include "platform/engine/component_list.h"
#include "platform/engine/delayed_calls.h"
#include "platform/engine/engine_services.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/frame_profile.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/live_components.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/sequence_scheduler.h"
#include "platform/engine/time.h"
#include "platform/engine/type_key.h"

namespace rh {

class KeyValueStore;
class SceneLoad;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  uint32_t serial = 0;  // changes with every load
};
// Told (previous, now) after a scene has been swapped in.
using SceneListeners = ListenerList<const SceneInfo&, const SceneInfo&>;

class Engine {
 public:
  explicit Engine(std::string assetsDir = builtInAssetsDir());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- Objects ----
  // A new active object in the current scene (at the root, or under `parent`).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Active objects in loaded scenes, by name, path ("Canvas/Panel/Button") or tag.
  SceneObject* find(std::string_view nameOrPath) const;
  SceneObject* findIncludingInactive(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (!isFindable(*o, includeInactive)) continue;
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  void findComponents(std::vector<T*>& out, bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (isFindable(*o, includeInactive)) o->getComponents(out);
    }
  }
  void rootObjects(std::vector<SceneObject*>& out) const;
  // Every live component (enabled on an active object) that is a T, kept up to date as
  // components go live and stop; the way for systems that look for a type every frame. The
  // first call for a type scans the scene once; later ones cost a short look-up and never
  // allocate. See LiveView for the order and for changes while walking it.
  template <class T>
  LiveView<T> live() const {
    const void* key = typeKey<T>();
    if (const std::vector<Component*>* items = live_.find(key)) return LiveView<T>(*items);
    return LiveView<T>(makeLiveList(
        key, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
  }
  size_t objectCount() const { return objects_.size(); }

  // Destroying takes effect at the end of the frame (or after `delay` seconds of game time).
  void destroy(SceneObject& object);
  void destroy(SceneObject& object, double delay);
  void destroy(Component& component);

  // A deep copy of `original` and its subtree. References inside the subtree point to the copies;
  // references outside it stay. The copy is active if the original is (templates count as active).
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& instantiate(const SceneObject& original, const glm::vec3& position,
                           const glm::quat& rotation, SceneObject* parent = nullptr);
  // A template (prefab) file under assets/, loaded once and kept parked for copying. A failure
  // is logged, or with `error` given, reported there instead.
  SceneObject* loadTemplate(const std::string& path, std::string* error = nullptr);

  // Survivors are kept when a scene load replaces the current scene. Moves the object to the root.
  void keepAcrossLoads(SceneObject& object);

  // ---- Frame and time ----
  void frame(double realDeltaSeconds);
  void runFrames(int count, double realDeltaSeconds);
  const TimeInfo& time() const { return time_; }
  float timeScale() const { return time_.timeScale; }
  void setTimeScale(float scale);
  // The delta a callback should use: the fixed step inside physics steps, else the frame's.
  double deltaTime() const { return time_.inPhysicsStep ? time_.physicsStep : time_.frameTime; }
  // Whether a timed sequence (started by a component) is still running.
  bool isSequenceRunning(SequenceId id) const;
  // While set, every frame records where its time went into `profile` (null: nothing is timed).
  // The caller keeps it alive as long as it is set.
  void setFrameProfile(FrameProfile* profile);
  FrameProfile* frameProfile() const { return profile_; }

  // ---- Scenes ----
  void setBuildList(std::vector<std::string> names);
  const std::vector<std::string>& buildList() const { return buildList_; }
  int buildIndexOf(std::string_view name) const;
  const SceneInfo& activeScene() const { return activeScene_; }
  // Load at the end of this frame, replacing the current scene. False for an unknown scene.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // Load over several frames; the operation reports progress and is done once the new scene is
  // active. Null for an unknown scene.
  std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
  // Load right away (start-up and tests only: it frees the old scene's objects at once, so it must
  // not be called from their callbacks). False, with the old scene untouched, on bad data.
  bool loadSceneNow(std::string_view name);
  // Builds a scene from JSON text under a given name (tests, tools).
  bool loadSceneFromText(const std::string& name, const std::string& json);
  using SceneChangedListener = SceneListeners::Listener;
  int addSceneChangedListener(SceneChangedListener listener);
  void removeSceneChangedListener(int id);
  const std::string& assetsDir() const { return assetsDir_; }

  // ---- Application ----
  void setAppPaused(bool paused);
  bool appPaused() const { return appPaused_; }
  // A full-screen view of another program (an advert) covers the game. While covered, game
  // time stands still whatever the time scale says (timeScale() keeps the game's own value),
  // the audio system holds every sound and the UI pointer takes no input.
  void setCovered(bool covered) { covered_ = covered; }
  bool covered() const { return covered_; }
  // Asks the host to end the run after this frame, with `exitCode` as the process's exit code
  // (the first non-zero code asked for is kept).
  void quit(int exitCode = 0) {
    quitRequested_ = true;
    if (exitCode_ == 0) exitCode_ = exitCode;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // ---- Services and systems ----
  // One service per type, owned by the engine for its life: the physics world, virtual input,
  // the audio system, the game's hooks... Services that are engine systems are called at the
  // frame's fixed points in their declared order (SystemOrder), whatever order they were
  // installed in. The host installs the platform's services at start-up; a service nobody
  // installed is made with its default constructor (or one taking the Engine) on first use.
  template <class T>
  T& service() {
    if (T* t = findService<T>()) return *t;
    if constexpr (std::is_constructible_v<T, Engine&>) {
      return install<T>(*this);
    } else {
      return install<T>();
    }
  }
  // The installed T, or null.
  template <class T>
  T* findService() const {
    return static_cast<T*>(services_.find(typeKey<T>()));
  }
  // Installs a T made from `args`. A second install of the same type is refused with an error
  // line and the first one is returned: references to it are held everywhere.
  template <class T, class... Args>
  T& install(Args&&... args) {
    if (T* existing = findService<T>()) {
      refuseSecondInstall();
      return *existing;
    }
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *made;
    // Built before it is filed: its constructor may install the services it needs.
    if (findService<T>()) {
      refuseSecondInstall();
      return *findService<T>();
    }
    EngineSystem* system = nullptr;
    if constexpr (std::is_base_of_v<EngineSystem, T>) system = &ref;
    services_.add(
        typeKey<T>(), made.release(), [](void* p) { delete static_cast<T*>(p); }, system);
    return ref;
  }
  // A system owned by the engine that is not a service (tests, tools): no one finds it by type.
  void addSystem(std::unique_ptr<EngineSystem> system);
  // The systems in the order every phase of the frame calls them.
  std::vector<const EngineSystem*> systemsInOrder() const { return services_.systemsInOrder(); }
  // The engine's key-value store; an in-memory one unless the host installs another.
  KeyValueStore& store();
  void setStore(std::unique_ptr<KeyValueStore> store);

  // The engine most recently constructed and still alive (for code without an object at hand).
  static Engine* current();

 private:
  // The internals the scene object, component, scene loader and copier work through.
  friend class SceneObject;
  friend class Component;
  friend class SceneLoader;
  friend class SceneLoad;
  friend class ObjectCopy;
  SceneObject& createDetached(std::string name);        // not placed, no callbacks yet
  void place(SceneObject& root, uint32_t sceneSerial);  // puts a built subtree into the world
  void discardDetached(SceneObject& root);              // frees a subtree that never ran callbacks
  void componentAdded(Component& c);
  void refreshComponent(Component& c);
  void activeChanged(SceneObject& object);
  void componentEnabledChanged(Component& c);
  SequenceId startSequence(Component& owner, Sequence sequence);
  void stopSequence(SequenceId id);
  void stopSequences(const Component& owner);
  void scheduleCall(Component& target, Name name, double seconds);
  void cancelCalls(const Component& target, Name name);
  void cancelAllCalls(const Component& target);
  bool isCallPending(const Component& target, Name name) const;
  bool isAnyCallPending(const Component& target) const;
  uint32_t currentSceneSerial() const { return activeScene_.serial; }

  struct TimedDestroy {
    ObjectRef object;
    double due = 0.0;
  };
  struct PendingLoad {
    std::string name;
    std::shared_ptr<SceneLoad> async;  // null for a plain load
  };

  void refuseSecondInstall() const;
  bool isFindable(const SceneObject& o, bool includeInactive) const {
    return o.placed_ && !o.isTemplate_ && !o.destroyPending_ &&
           (includeInactive || o.activeInHierarchy_);
  }
  void runPhysicsSteps();
  // Calls `hook` on every system; with a profile set, each system's time is charged to it.
  template <class Hook>
  void walkSystems(Hook&& hook);
  void runFirstFrames();
  void runFrameCallbacks();
  void flushDestroys();
  void applyPendingLoads();
  void compactLists();

  void markPlaced(SceneObject& root, uint32_t sceneSerial, bool parentActive);
  void makeLive(Component& c);
  void makeDormant(Component& c);
  void joinStepLists(Component& c);
  void leaveLists(Component& c);  // the per-frame, physics-step and live lists
  const std::vector<Component*>& makeLiveList(const void* key,
                                              LiveComponents::Accepts accepts) const;
  void markDestroyed(SceneObject& o);
  void deleteObject(SceneObject* o);
  void releaseComponent(Component& c);
  bool swapInScene(const std::string& name, std::vector<SceneObject*>& roots);
  SceneObject& cloneTree(const SceneObject& original, SceneObject* parent);

  std::string assetsDir_;
  TimeInfo time_;
  double physicsAccumulator_ = 0.0;
  SceneInfo activeScene_;
  uint32_t nextSceneSerial_ = 1;
  std::vector<std::string> buildList_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  ComponentList frameList_;
  ComponentList physicsList_;
  mutable LiveComponents live_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startScratch_;

  SequenceScheduler sequences_{time_};
  DelayedCalls calls_{time_};
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
  SceneListeners sceneListeners_;
  EngineServices services_;
  std::vector<std::pair<std::string, SceneObject*>> templates_;
  std::unique_ptr<KeyValueStore> store_;
  FrameProfile* profile_ = nullptr;
  bool appPaused_ = false;
  bool covered_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  Engine* previousCurrent_ = nullptr;
};

}  // namespace rh
