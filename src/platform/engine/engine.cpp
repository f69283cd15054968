#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/engine/engine_setup.h"
#include "platform/engine/object_copy.h"
#include "platform/engine/scene_load.h"
#include "platform/engine/scene_loader.h"
#include "platform/log/log.h"
#include "platform/store/memory_key_value_store.h"

namespace rh {
namespace {

Engine*& currentEngine() {
  static Engine* engine = nullptr;
  return engine;
}

}  // namespace

Engine::Engine(std::string assetsDir)
    : assetsDir_(std::move(assetsDir)),
      frameList_(&Component::frameSlot_, 1024),
      physicsList_(&Component::physicsSlot_, 256) {
  objects_.reserve(1024);
  startQueue_.reserve(256);
  startScratch_.reserve(256);
  destroyQueue_.reserve(64);
  activeScene_ = {"", -1, nextSceneSerial_++};
  previousCurrent_ = currentEngine();
  currentEngine() = this;
  EngineSetup::engineMade(*this);
}

Engine::~Engine() {
  EngineSetup::engineGone(*this);
  // Tear down without running game callbacks: the game is over, only memory is released.
  for (auto& op : asyncLoads_) op->abandon();
  sequences_.clear();
  for (auto& o : objects_) {
    for (auto& c : o->components_) releaseComponent(*c);
    HandleTable::objects().release(o->handle_);
    o->handle_ = {};
  }
  objects_.clear();
  if (currentEngine() == this) currentEngine() = previousCurrent_;
}

Engine* Engine::current() {
  return currentEngine();
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& Engine::createDetached(std::string name) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  ref.ownerIndex_ = static_cast<int32_t>(objects_.size());
  objects_.push_back(std::move(object));
  return ref;
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  SceneObject& o = createDetached(std::move(name));
  if (parent) o.transform().setParent(&parent->transform(), false);
  place(o, parent ? parent->sceneSerial_ : activeScene_.serial);
  return o;
}

void Engine::place(SceneObject& root, uint32_t sceneSerial) {
  SceneObject* parent = root.parent();
  const bool parentActive = parent ? parent->activeInHierarchy_ : true;
  markPlaced(root, sceneSerial, parentActive);
  root.refreshActive(parentActive);
}

void Engine::markPlaced(SceneObject& root, uint32_t sceneSerial, bool parentActive) {
  // The whole subtree is placed and marked active ahead of its callbacks, so that the first
  // onCreated can already find (and search the children of) every object that is going live.
  // refreshActive then runs the callbacks of components that have not had them.
  std::vector<std::pair<SceneObject*, bool>> stack{{&root, parentActive}};
  while (!stack.empty()) {
    auto [o, aboveActive] = stack.back();
    stack.pop_back();
    o->placed_ = true;
    o->sceneSerial_ = sceneSerial;
    o->activeInHierarchy_ = aboveActive && o->activeSelf_ && !o->isTemplate_ && !o->destroyPending_;
    for (Transform* c : o->transform_.children()) {
      stack.emplace_back(&c->object(), o->activeInHierarchy_);
    }
  }
}

void Engine::discardDetached(SceneObject& root) {
  if (root.placed_) return;
  if (Transform* p = root.transform_.parent()) {
    auto& sibs = p->children_;
    sibs.erase(std::remove(sibs.begin(), sibs.end(), &root.transform_), sibs.end());
    root.transform_.parent_ = nullptr;
  }
  deleteObject(&root);
}

SceneObject* Engine::find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  for (const auto& o : objects_) {
    if (!isFindable(*o, false) || o->name_ != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (o->parent()) continue;  // paths start at a root object
    Transform* t = o->transform_.find(nameOrPath.substr(slash + 1));
    if (t && t->object().activeInHierarchy_) return &t->object();
  }
  return nullptr;
}

SceneObject* Engine::findIncludingInactive(std::string_view name) const {
  for (const auto& o : objects_) {
    if (isFindable(*o, true) && o->name_ == name) return o.get();
  }
  return nullptr;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (isFindable(*o, false) && o->tag_ == tag) return o.get();
  }
  return nullptr;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  for (const auto& o : objects_) {
    if (isFindable(*o, false) && o->tag_ == tag) out.push_back(o.get());
  }
}

void Engine::rootObjects(std::vector<SceneObject*>& out) const {
  for (const auto& o : objects_) {
    if (isFindable(*o, true) && !o->parent()) out.push_back(o.get());
  }
}

void Engine::destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  markDestroyed(object);
  destroyQueue_.push_back(&object);
}

void Engine::destroy(SceneObject& object, double delay) {
  if (delay <= 0.0) {
    destroy(object);
    return;
  }
  timedDestroys_.push_back({ObjectRef(object), time_.gameTime + delay});
}

void Engine::destroy(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  // It takes no further part in the frame; its callbacks run when the destroy is applied.
  leaveLists(component);
  componentDestroyQueue_.push_back(&component);
}

void Engine::markDestroyed(SceneObject& o) {
  o.destroyPending_ = true;
  for (auto& c : o.components_) {
    c->destroyed_ = true;
    leaveLists(*c);
  }
  for (Transform* child : o.transform_.children()) markDestroyed(child->object());
}

void Engine::keepAcrossLoads(SceneObject& object) {
  if (object.parent()) object.transform().setParent(nullptr, true);
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->survivesLoads_ = true;
    o->sceneSerial_ = 0;
    for (Transform* c : o->transform_.children()) stack.push_back(&c->object());
  }
}

// ---------------------------------------------------------------------------------------------
// Component state

void Engine::componentAdded(Component& c) {
  if (c.object_->placed_) refreshComponent(c);
}

void Engine::componentEnabledChanged(Component& c) {
  if (c.object_->placed_) refreshComponent(c);
}

void Engine::activeChanged(SceneObject& object) {
  if (!object.placed_) return;
  SceneObject* parent = object.parent();
  object.refreshActive(parent ? parent->activeInHierarchy_ : true);
}

void Engine::refreshComponent(Component& c) {
  SceneObject& o = *c.object_;
  if (c.destroyed_) return;
  if (o.activeInHierarchy_ && !c.created_) {
    c.created_ = true;
    c.onCreated();
  }
  const bool shouldBeLive = o.activeInHierarchy_ && c.enabled_ && !c.destroyed_;
  if (shouldBeLive && !c.live_) {
    makeLive(c);
  } else if (!shouldBeLive && c.live_) {
    makeDormant(c);
  }
}

void Engine::makeLive(Component& c) {
  c.live_ = true;
  live_.joined(c);
  c.onEnabled();
  if (!c.live_ || c.destroyed_) return;  // switched off again inside its own callback
  if (!c.started_) {
    if (!c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(Ref<Component>(&c));
    }
    return;
  }
  joinStepLists(c);
}

void Engine::joinStepLists(Component& c) {
  if (c.type_->wantsFrame) frameList_.join(c);
  if (c.type_->wantsPhysicsStep) physicsList_.join(c);
}

void Engine::leaveLists(Component& c) {
  frameList_.leave(c);
  physicsList_.leave(c);
  live_.left(c);
}

void Engine::makeDormant(Component& c) {
  c.live_ = false;
  leaveLists(c);
  c.onDisabled();
  // Sequences belong to the object being on; disabling only the component keeps them.
  if (!c.object_->activeInHierarchy_ || c.destroyed_) stopSequences(c);
}

void Engine::releaseComponent(Component& c) {
  // Lists find members by handle; a released handle may be handed to a new component.
  live_.left(c);
  stopSequences(c);
  HandleTable::components().release(c.handle_);
  c.handle_ = {};
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::setTimeScale(float scale) {
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Log::warning("Time scale must be a finite number >= 0; ignored");
    return;
  }
  time_.timeScale = scale;
}

void Engine::runFrames(int count, double realDeltaSeconds) {
  for (int i = 0; i < count && !quitRequested_; ++i) frame(realDeltaSeconds);
}

// One frame. The order of the phases is part of the engine's contract (docs/architecture.md):
//  1. time: the frame's scaled and real time are read once, here;
//  2. systems' frame begin (input is sampled before any game code looks at it);
//  3. fixed physics steps by the accumulator: physics-step callbacks, then the physics world,
//     which reports contacts and triggers (none at time scale 0);
//  4. first-frame callbacks of components that became live since the last frame;
//  5. per-frame callbacks;
//  6. timed sequences whose wait is over;
//  7. delayed calls that are due;
//  8. systems' late phase (audio and animation bookkeeping see the frame's final state);
//  9. destroys that are due, then every pending destroy (callbacks first, then release);
// 10. pending scene loads (a load replaces the scene only after all of the above);
// 11. list compaction and the systems' frame end.
void Engine::setFrameProfile(FrameProfile* profile) {
  profile_ = profile;
  sequences_.setProfile(profile);
  calls_.setProfile(profile);
}

template <class Hook>
void Engine::walkSystems(Hook&& hook) {
  if (!profile_) {
    services_.walk(hook);
    return;
  }
  services_.walk([&](EngineSystem& s) {
    const double start = FrameProfile::now();
    hook(s);
    profile_->chargeType(&s, typeid(s), FrameProfile::now() - start);
  });
}

namespace {

// Charges the time since the last lap to a phase of the frame, when a profile is set.
class PhaseClock {
 public:
  explicit PhaseClock(FrameProfile* profile)
      : profile_(profile), mark_(profile ? FrameProfile::now() : 0.0) {}
  void lap(FrameProfile::Phase phase) {
    if (!profile_) return;
    const double now = FrameProfile::now();
    profile_->addPhase(phase, now - mark_);
    mark_ = now;
  }

 private:
  FrameProfile* profile_;
  double mark_;
};

// Runs one component callback; with a profile set, its time is charged to the component's type.
template <class Call>
void runCallback(FrameProfile* profile, Component& c, Call&& call) {
  if (!profile) {
    call(c);
    return;
  }
  const ComponentType& type = c.type();
  const double start = FrameProfile::now();
  call(c);
  profile->charge(&type, type.name.c_str(), FrameProfile::now() - start);
}

}  // namespace

void Engine::frame(double realDeltaSeconds) {
  if (!(realDeltaSeconds >= 0.0) || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0.0;
  time_.realFrameTime = realDeltaSeconds;
  // Game time stands still under a full-screen view that covers the game.
  time_.frameTime = covered_ ? 0.0 : realDeltaSeconds * time_.timeScale;
  time_.gameTime += time_.frameTime;
  time_.sceneTime += time_.frameTime;
  time_.realTime += realDeltaSeconds;
  ++time_.frameCount;

  using Phase = FrameProfile::Phase;
  if (profile_) profile_->startFrame();
  PhaseClock clock(profile_);
  walkSystems([this](EngineSystem& s) { s.onFrameBegin(*this); });
  clock.lap(Phase::FrameBegin);
  runPhysicsSteps();  // charges its own two phases
  clock = PhaseClock(profile_);
  runFirstFrames();
  clock.lap(Phase::FirstFrames);
  runFrameCallbacks();
  clock.lap(Phase::FrameCallbacks);
  sequences_.resumeDue();
  clock.lap(Phase::Sequences);
  calls_.runDue();
  clock.lap(Phase::DelayedCalls);
  walkSystems([this](EngineSystem& s) { s.onFrameLate(*this); });
  clock.lap(Phase::FrameLate);

  if (!timedDestroys_.empty()) {
    for (auto& d : timedDestroys_) {
      if (time_.gameTime + kWaitEpsilon >= d.due) {
        if (SceneObject* o = d.object.get()) destroy(*o);
        d.object = nullptr;
      }
    }
    std::erase_if(timedDestroys_, [](const TimedDestroy& d) { return !d.object; });
  }
  flushDestroys();
  clock.lap(Phase::Destroys);
  applyPendingLoads();
  clock.lap(Phase::SceneLoads);
  compactLists();
  walkSystems([this](EngineSystem& s) { s.onFrameEnd(*this); });
  clock.lap(Phase::FrameEnd);
  // The saves of this frame go to the disk as one commit (on the store's writer, if it has one).
  if (store_) store_->endFrame();
  clock.lap(Phase::StoreCommit);
  if (profile_) profile_->finishFrame();
}

void Engine::runPhysicsSteps() {
  physicsAccumulator_ += time_.frameTime;
  int steps = 0;
  while (physicsAccumulator_ + kWaitEpsilon >= time_.physicsStep &&
         steps < time_.maxPhysicsStepsPerFrame) {
    time_.inPhysicsStep = true;
    PhaseClock clock(profile_);
    for (size_t i = 0, n = physicsList_.size(); i < n; ++i) {
      if (Component* c = physicsList_[i]) {
        runCallback(profile_, *c, [](Component& x) { x.onPhysicsStep(); });
      }
    }
    clock.lap(FrameProfile::Phase::PhysicsCallbacks);
    walkSystems([this](EngineSystem& s) { s.onPhysicsStep(*this, time_.physicsStep); });
    clock.lap(FrameProfile::Phase::PhysicsWorld);
    time_.inPhysicsStep = false;
    physicsAccumulator_ -= time_.physicsStep;
    ++steps;
  }
  // A long stall must not turn into a burst of catch-up steps on every later frame.
  if (steps == time_.maxPhysicsStepsPerFrame) {
    physicsAccumulator_ = std::min(physicsAccumulator_, time_.physicsStep);
  }
  if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

void Engine::runFirstFrames() {
  if (startQueue_.empty()) return;
  // Components that become live during this phase get their first frame next frame.
  std::swap(startQueue_, startScratch_);
  for (const Ref<Component>& ref : startScratch_) {
    Component* c = ref.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (!c->live_ || c->started_ || c->destroyed_) continue;
    c->started_ = true;
    runCallback(profile_, *c, [](Component& x) { x.onFirstFrame(); });
    if (!c->live_ || c->destroyed_) continue;
    joinStepLists(*c);
  }
  startScratch_.clear();
}

void Engine::runFrameCallbacks() {
  // Components added during this pass are appended beyond `n` and wait for the next frame.
  for (size_t i = 0, n = frameList_.size(); i < n; ++i) {
    if (Component* c = frameList_[i]) runCallback(profile_, *c, [](Component& x) { x.onFrame(); });
  }
}

void Engine::compactLists() {
  frameList_.compact();
  physicsList_.compact();
}

const std::vector<Component*>& Engine::makeLiveList(const void* key,
                                                    LiveComponents::Accepts accepts) const {
  const std::vector<Component*>& list = live_.add(key, accepts);
  for (const auto& o : objects_) {
    for (const auto& c : o->components_) {
      if (c->live_ && !c->destroyed_) live_.fillLast(*c);
    }
  }
  return list;
}

// ---------------------------------------------------------------------------------------------
// Timed sequences

SequenceId Engine::startSequence(Component& owner, Sequence sequence) {
  if (!owner.object_->activeInHierarchy_ || owner.destroyed_) {
    Log::warning("Timed sequence not started: object \"" + owner.object_->name_ +
                 "\" is switched off");
    return 0;  // the sequence's frame is freed with `sequence`
  }
  return sequences_.start(owner, std::move(sequence));
}

void Engine::stopSequence(SequenceId id) {
  sequences_.stop(id);
}
void Engine::stopSequences(const Component& owner) {
  sequences_.stopAll(owner);
}
bool Engine::isSequenceRunning(SequenceId id) const {
  return sequences_.isRunning(id);
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::scheduleCall(Component& target, Name name, double seconds) {
  calls_.schedule(target, name, seconds);
}
void Engine::cancelCalls(const Component& target, Name name) {
  calls_.cancel(target, name);
}
void Engine::cancelAllCalls(const Component& target) {
  calls_.cancelAll(target);
}
bool Engine::isCallPending(const Component& target, Name name) const {
  return calls_.isPending(target, name);
}
bool Engine::isAnyCallPending(const Component& target) const {
  return calls_.isAnyPending(target);
}

// ---------------------------------------------------------------------------------------------
// Destroying

void Engine::flushDestroys() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> components;
    components.reserve(componentDestroyQueue_.size());
    for (Component* c : componentDestroyQueue_) components.emplace_back(c);
    componentDestroyQueue_.clear();
    std::vector<ObjectRef> roots;
    roots.reserve(destroyQueue_.size());
    for (SceneObject* o : destroyQueue_) roots.emplace_back(o);
    destroyQueue_.clear();

    for (const Ref<Component>& ref : components) {
      Component* c = ref.get();
      if (!c || c->object_->destroyPending_) continue;  // goes with its object
      if (c->live_) makeDormant(*c);
      if (c->created_) c->onDestroyed();
      SceneObject& o = *c->object_;
      releaseComponent(*c);
      auto it = std::find_if(o.components_.begin(), o.components_.end(),
                             [c](const auto& p) { return p.get() == c; });
      if (it != o.components_.end()) o.components_.erase(it);
    }

    // Callbacks for every doomed object first, so each still sees the others intact. They run
    // in request order, each parent before its children, siblings in order (as switching off).
    std::optional<FrameProfile::Zone> zone(std::in_place, *this, "destroys: order");
    std::vector<SceneObject*> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
      if (SceneObject* root = it->get()) stack.push_back(root);
    }
    std::vector<SceneObject*> order;
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      order.push_back(o);
      const auto& kids = o->transform_.children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
    }
    zone.emplace(*this, "destroys: switch off");
    for (SceneObject* o : order) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.live_) runCallback(profile_, c, [this](Component& x) { makeDormant(x); });
      }
      o->activeInHierarchy_ = false;
    }
    zone.emplace(*this, "destroys: destroyed callbacks");
    for (SceneObject* o : order) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.created_) {
          c.created_ = false;
          runCallback(profile_, c, [](Component& x) { x.onDestroyed(); });
        }
      }
    }
    zone.emplace(*this, "destroys: free the objects");
    for (const ObjectRef& ref : roots) {
      SceneObject* root = ref.get();
      if (!root) continue;
      if (Transform* p = root->transform_.parent()) {
        auto& sibs = p->children_;
        sibs.erase(std::remove(sibs.begin(), sibs.end(), &root->transform_), sibs.end());
        root->transform_.parent_ = nullptr;
      }
      deleteObject(root);
    }
  }
}

void Engine::deleteObject(SceneObject* o) {
  while (!o->transform_.children_.empty()) {
    Transform* child = o->transform_.children_.back();
    o->transform_.children_.pop_back();
    child->parent_ = nullptr;
    deleteObject(&child->object());
  }
  for (auto& c : o->components_) releaseComponent(*c);
  HandleTable::objects().release(o->handle_);
  o->handle_ = {};
  const int32_t index = o->ownerIndex_;
  if (index < 0 || index >= static_cast<int32_t>(objects_.size())) return;
  if (index != static_cast<int32_t>(objects_.size()) - 1) {
    std::swap(objects_[index], objects_.back());
    objects_[index]->ownerIndex_ = index;
  }
  objects_.pop_back();  // frees the object
}

// ---------------------------------------------------------------------------------------------
// Copies and templates

SceneObject& Engine::cloneTree(const SceneObject& original, SceneObject* parent) {
  SceneObject& root = ObjectCopy::copyTree(*this, original);
  if (parent) root.transform().setParent(&parent->transform(), false);
  return root;
}

SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
  SceneObject& root = cloneTree(original, parent);
  if (!parent) {
    // A root copy keeps the original's world placement.
    root.transform().setPosition(original.transform().position());
    root.transform().setRotation(original.transform().rotation());
    root.transform().setLocalScale(original.transform().lossyScale());
  }
  place(root, parent ? parent->sceneSerial_ : activeScene_.serial);
  return root;
}

SceneObject& Engine::instantiate(const SceneObject& original, const glm::vec3& position,
                                 const glm::quat& rotation, SceneObject* parent) {
  SceneObject& root = cloneTree(original, parent);
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  place(root, parent ? parent->sceneSerial_ : activeScene_.serial);
  return root;
}

SceneObject* Engine::loadTemplate(const std::string& path, std::string* error) {
  for (const auto& [p, o] : templates_) {
    if (p == path) return o;
  }
  SceneLoader loader(*this);
  SceneObject* root = loader.buildTemplateFile(path);
  if (!root) {
    if (error) {
      *error = loader.lastError();
    } else {
      Log::error("Template not loaded: " + loader.lastError());
    }
    return nullptr;
  }
  templates_.emplace_back(path, root);
  return root;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::setBuildList(std::vector<std::string> names) {
  buildList_ = std::move(names);
}

int Engine::buildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool Engine::loadScene(std::string_view name) {
  if (buildIndexOf(name) < 0) {
    Log::error("Scene \"" + std::string(name) + "\" is not in the build list");
    return false;
  }
  pendingLoads_.push_back({std::string(name), nullptr});
  return true;
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::error("No scene with build index " + std::to_string(buildIndex));
    return false;
  }
  return loadScene(buildList_[buildIndex]);
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(std::string_view name) {
  if (buildIndexOf(name) < 0) {
    Log::error("Scene \"" + std::string(name) + "\" is not in the build list");
    return nullptr;
  }
  auto op = std::make_shared<SceneLoad>(std::string(name));
  asyncLoads_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::error("No scene with build index " + std::to_string(buildIndex));
    return nullptr;
  }
  return loadSceneAsync(buildList_[buildIndex]);
}

bool Engine::loadSceneNow(std::string_view name) {
  SceneLoader loader(*this);
  std::vector<SceneObject*> roots;
  if (!loader.buildSceneFile(std::string(name), roots)) return false;
  return swapInScene(std::string(name), roots);
}

bool Engine::loadSceneFromText(const std::string& name, const std::string& json) {
  SceneLoader loader(*this);
  std::vector<SceneObject*> roots;
  if (!loader.buildSceneText(name, json, roots)) return false;
  return swapInScene(name, roots);
}

bool Engine::swapInScene(const std::string& name, std::vector<SceneObject*>& roots) {
  std::optional<FrameProfile::Zone> unloading(std::in_place, *this, "scene swap: unload the old");
  std::optional<FrameProfile::Zone> marking(std::in_place, *this, "scene swap: mark the old");
  // Unload the old scene (its destroy callbacks run now), keeping survivors and templates.
  for (const auto& o : objects_) {
    if (o->placed_ && !o->survivesLoads_ && !o->isTemplate_ && !o->parent() &&
        !o->destroyPending_) {
      destroyQueue_.push_back(o.get());
    }
  }
  for (SceneObject* o : destroyQueue_) markDestroyed(*o);
  marking.reset();
  flushDestroys();
  unloading.reset();

  const FrameProfile::Zone zone(*this, "scene swap: start the new");
  const SceneInfo previous = activeScene_;
  activeScene_ = {name, buildIndexOf(name), nextSceneSerial_++};
  time_.sceneTime = 0.0;
  // Place every root before activating any, so created callbacks can find the whole scene.
  for (SceneObject* r : roots) markPlaced(*r, activeScene_.serial, true);
  std::vector<ObjectRef> rootRefs(roots.begin(), roots.end());
  for (const ObjectRef& r : rootRefs) {
    if (SceneObject* o = r.get(); o && !o->destroyPending_) o->refreshActive(true);
  }
  sceneListeners_.notify(previous, activeScene_);
  return true;
}

void Engine::applyPendingLoads() {
  if (!asyncLoads_.empty()) {
    // Each asynchronous load runs on by its frame's share; the first finished one replaces the
    // scene.
    const SceneLoadPace& pace = SceneLoadPace::of(*this);
    for (size_t i = 0; i < asyncLoads_.size(); ++i) {
      std::shared_ptr<SceneLoad> op = asyncLoads_[i];
      op->advance(*this, pace);
    }
    std::erase_if(asyncLoads_, [](const std::shared_ptr<SceneLoad>& op) { return op->isDone(); });
  }
  if (pendingLoads_.empty()) return;
  std::vector<PendingLoad> loads;
  loads.swap(pendingLoads_);
  // Only the last request of the frame matters: each would replace the one before.
  const PendingLoad& last = loads.back();
  loadSceneNow(last.name);
}

int Engine::addSceneChangedListener(SceneChangedListener listener) {
  return sceneListeners_.add(std::move(listener));
}

void Engine::removeSceneChangedListener(int id) {
  sceneListeners_.remove(id);
}

// ---------------------------------------------------------------------------------------------
// Application and services

void Engine::setAppPaused(bool paused) {
  appPaused_ = paused;
  std::vector<Ref<Component>> live;
  for (const auto& o : objects_) {
    for (const auto& c : o->components_) {
      if (c->live_) live.emplace_back(c.get());
    }
  }
  for (const auto& ref : live) {
    if (Component* c = ref.get()) c->onAppPaused(paused);
  }
  // A paused game may be ended without another frame: what was saved so far (the pause
  // callbacks' saves included) goes to the disk now.
  if (paused && store_) store_->flush();
}

void Engine::addSystem(std::unique_ptr<EngineSystem> system) {
  EngineSystem* s = system.release();
  services_.add(
      nullptr, s, [](void* p) { delete static_cast<EngineSystem*>(p); }, s);
}

void Engine::refuseSecondInstall() const {
  Log::error("A service of that type is installed already; the second install is refused");
}

KeyValueStore& Engine::store() {
  if (!store_) store_ = std::make_unique<MemoryKeyValueStore>();
  return *store_;
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store) {
  store_ = std::move(store);
}

}  // namespace rh
