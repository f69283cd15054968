#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_load.h"
#include "platform/engine/scene_loader.h"
#include "platform/log/log.h"
#include "platform/store/memory_key_value_store.h"

namespace rh {
namespace {

// Accumulated frame times drift by a few ulps; a wait that is due "now" must not slip a frame.
constexpr double kTimeEpsilon = 1e-6;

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
  sequences_.reserve(256);
  calls_.reserve(256);
  destroyQueue_.reserve(64);
  activeScene_ = {"", -1, nextSceneSerial_++};
  previousCurrent_ = currentEngine();
  currentEngine() = this;
}

Engine::~Engine() {
  // Tear down without running game callbacks: the game is over, only memory is released.
  for (auto& op : asyncLoads_) op->abandon();
  for (auto& e : sequences_) {
    if (e.handle) e.handle.destroy();
  }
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
void Engine::frame(double realDeltaSeconds) {
  if (!(realDeltaSeconds >= 0.0) || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0.0;
  time_.realFrameTime = realDeltaSeconds;
  // Game time stands still under a full-screen view that covers the game.
  time_.frameTime = covered_ ? 0.0 : realDeltaSeconds * time_.timeScale;
  time_.gameTime += time_.frameTime;
  time_.sceneTime += time_.frameTime;
  time_.realTime += realDeltaSeconds;
  ++time_.frameCount;

  // Systems by index: a hook may add a system (services install on first use), which would
  // reallocate the list under a range-for.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFrameBegin(*this);
  runPhysicsSteps();
  runFirstFrames();
  runFrameCallbacks();
  runSequences();
  runDelayedCalls();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFrameLate(*this);

  if (!timedDestroys_.empty()) {
    for (auto& d : timedDestroys_) {
      if (time_.gameTime + kTimeEpsilon >= d.due) {
        if (SceneObject* o = d.object.get()) destroy(*o);
        d.object = nullptr;
      }
    }
    std::erase_if(timedDestroys_, [](const TimedDestroy& d) { return !d.object; });
  }
  flushDestroys();
  applyPendingLoads();
  compactLists();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFrameEnd(*this);
  // The saves of this frame go to the disk as one commit (on the store's writer, if it has one).
  if (store_) store_->endFrame();
}

void Engine::runPhysicsSteps() {
  physicsAccumulator_ += time_.frameTime;
  int steps = 0;
  while (physicsAccumulator_ + kTimeEpsilon >= time_.physicsStep &&
         steps < time_.maxPhysicsStepsPerFrame) {
    time_.inPhysicsStep = true;
    for (size_t i = 0, n = physicsList_.size(); i < n; ++i) {
      if (Component* c = physicsList_[i]) c->onPhysicsStep();
    }
    for (size_t i = 0; i < systems_.size(); ++i) {
      systems_[i]->onPhysicsStep(*this, time_.physicsStep);
    }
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
    c->onFirstFrame();
    if (!c->live_ || c->destroyed_) continue;
    joinStepLists(*c);
  }
  startScratch_.clear();
}

void Engine::runFrameCallbacks() {
  // Components added during this pass are appended beyond `n` and wait for the next frame.
  for (size_t i = 0, n = frameList_.size(); i < n; ++i) {
    if (Component* c = frameList_[i]) c->onFrame();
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
  Sequence::Handle h = sequence.release();
  if (!h) return 0;
  if (!owner.object_->activeInHierarchy_ || owner.destroyed_) {
    Log::warning("Timed sequence not started: object \"" + owner.object_->name_ +
                 "\" is switched off");
    h.destroy();
    return 0;
  }
  SequenceEntry e;
  e.id = nextSequenceId_++;
  e.handle = h;
  e.owner = Ref<Component>(&owner);
  e.ownerPtr = &owner;
  sequences_.push_back(std::move(e));
  const SequenceId id = sequences_.back().id;
  resumeSequence(sequences_.size() - 1);
  return id;
}

void Engine::resumeSequence(size_t index) {
  Sequence::Handle h = sequences_[index].handle;
  const SequenceId id = sequences_[index].id;
  sequences_[index].running = true;
  h.resume();
  // The vector may have grown while the sequence ran (it can start others); find it again.
  if (index >= sequences_.size() || sequences_[index].id != id) {
    for (index = 0; index < sequences_.size() && sequences_[index].id != id; ++index) {
    }
  }
  SequenceEntry& e = sequences_[index];
  e.running = false;
  if (h.done() || e.dead) {
    h.destroy();
    e.handle = {};
    e.dead = true;
    return;
  }
  noteSuspension(e);
}

void Engine::noteSuspension(SequenceEntry& e) {
  const WaitRequest& r = e.handle.promise().request;
  e.suspendFrame = time_.frameCount;
  switch (r.kind) {
    case WaitKind::Seconds:
      e.due = time_.gameTime + std::max(0.0, r.seconds);
      break;
    case WaitKind::RealSeconds:
      e.due = time_.realTime + std::max(0.0, r.seconds);
      break;
    default:
      e.due = 0.0;
      break;
  }
}

bool Engine::waitOver(const SequenceEntry& e) const {
  if (time_.frameCount <= e.suspendFrame) return false;
  const WaitRequest& r = e.handle.promise().request;
  switch (r.kind) {
    case WaitKind::Seconds:
      return time_.gameTime + kTimeEpsilon >= e.due;
    case WaitKind::RealSeconds:
      return time_.realTime + kTimeEpsilon >= e.due;
    case WaitKind::Until:
      return !r.condition || r.condition();
    case WaitKind::Async:
      return !r.operation || r.operation->isDone();
    case WaitKind::Sequence:
      return !isSequenceRunning(r.sequence);
    case WaitKind::Frame:
    case WaitKind::None:
      return true;
  }
  return true;
}

void Engine::runSequences() {
  if (sequences_.empty()) return;
  for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
    SequenceEntry& e = sequences_[i];
    if (e.dead || e.running) continue;
    if (!e.owner) {
      e.dead = true;
      if (e.handle) e.handle.destroy();
      e.handle = {};
      continue;
    }
    if (waitOver(e)) resumeSequence(i);
  }
  std::erase_if(sequences_, [](const SequenceEntry& e) { return e.dead && !e.running; });
}

void Engine::stopSequence(SequenceId id) {
  for (auto& e : sequences_) {
    if (e.id != id || e.dead) continue;
    e.dead = true;
    if (!e.running) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

void Engine::stopSequences(const Component& owner) {
  for (auto& e : sequences_) {
    if (e.ownerPtr != &owner || e.dead) continue;
    e.dead = true;
    if (!e.running) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

bool Engine::isSequenceRunning(SequenceId id) const {
  for (const auto& e : sequences_) {
    if (e.id == id) return !e.dead;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::scheduleCall(Component& target, Name name, double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  calls_.push_back({Ref<Component>(&target), name, time_.gameTime + seconds, time_.frameCount});
}

void Engine::cancelCalls(const Component& target, Name name) {
  for (auto& c : calls_) {
    if (!c.cancelled && c.target.get() == &target && c.name == name) c.cancelled = true;
  }
}

void Engine::cancelAllCalls(const Component& target) {
  for (auto& c : calls_) {
    if (c.target.get() == &target) c.cancelled = true;
  }
}

bool Engine::isCallPending(const Component& target, Name name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const PendingCall& c) {
    return !c.cancelled && c.name == name && c.target.get() == &target;
  });
}

bool Engine::isAnyCallPending(const Component& target) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const PendingCall& c) {
    return !c.cancelled && c.target.get() == &target;
  });
}

void Engine::runDelayedCalls() {
  if (calls_.empty()) return;
  // Calls scheduled during this pass are appended beyond `n` and wait for a later frame.
  for (size_t i = 0, n = calls_.size(); i < n; ++i) {
    PendingCall& call = calls_[i];
    if (call.cancelled) continue;
    Component* target = call.target.get();
    if (!target) {
      call.cancelled = true;  // its component is gone: the call is dropped
      continue;
    }
    if (time_.gameTime + kTimeEpsilon < call.due) continue;
    const Name name = call.name;
    call.cancelled = true;  // before running: the operation may schedule itself again
    if (!target->runOperation(name)) {
      Log::warning("Delayed call \"" + name.text() + "\": no such operation on \"" +
                   target->object_->name_ + "\"");
    }
  }
  std::erase_if(calls_, [](const PendingCall& c) { return c.cancelled; });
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
    for (SceneObject* o : order) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.live_) makeDormant(c);
      }
      o->activeInHierarchy_ = false;
    }
    for (SceneObject* o : order) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.created_) {
          c.created_ = false;
          c.onDestroyed();
        }
      }
    }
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

namespace {
class TreeCloneContext : public CloneContext {
 public:
  std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
  std::vector<std::pair<const Component*, Component*>> components;

  SceneObject* mapObject(SceneObject* original) const override {
    for (const auto& [from, to] : objects) {
      if (from == original) return to;
    }
    return original;
  }
  Component* mapComponent(Component* original) const override {
    for (const auto& [from, to] : components) {
      if (from == original) return to;
    }
    return original;
  }
};

void buildCopies(Engine& engine, const SceneObject& original, SceneObject* parent,
                 TreeCloneContext& ctx) {
  SceneObject& copy = engine.createDetached(original.name());
  copy.setTag(original.tag());
  copy.setLayer(original.layer());
  copy.setActive(original.activeSelf());
  const Transform& t = original.transform();
  if (parent) copy.transform().setParent(&parent->transform(), false);
  copy.transform().setLocalPosition(t.localPosition());
  copy.transform().setLocalRotation(t.localRotation());
  copy.transform().setLocalScale(t.localScale());
  ctx.objects.emplace_back(&original, &copy);
  for (const auto& c : original.components()) {
    if (c->isDestroyed()) continue;
    Component* made = copy.addComponent(c->type());
    made->setEnabled(c->enabled());
    ctx.components.emplace_back(c.get(), made);
  }
  for (const Transform* child : t.children()) buildCopies(engine, child->object(), &copy, ctx);
}
}  // namespace

SceneObject& Engine::cloneTree(const SceneObject& original, SceneObject* parent) {
  TreeCloneContext ctx;
  buildCopies(*this, original, nullptr, ctx);
  for (const auto& [from, to] : ctx.components) {
    for (const FieldInfo& f : from->type().fields) f.copy(to, from, ctx);
  }
  SceneObject& root = *ctx.objects.front().second;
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
  // Unload the old scene (its destroy callbacks run now), keeping survivors and templates.
  for (const auto& o : objects_) {
    if (o->placed_ && !o->survivesLoads_ && !o->isTemplate_ && !o->parent() &&
        !o->destroyPending_) {
      destroyQueue_.push_back(o.get());
    }
  }
  for (SceneObject* o : destroyQueue_) markDestroyed(*o);
  flushDestroys();

  const SceneInfo previous = activeScene_;
  activeScene_ = {name, buildIndexOf(name), nextSceneSerial_++};
  time_.sceneTime = 0.0;
  // Place every root before activating any, so created callbacks can find the whole scene.
  for (SceneObject* r : roots) markPlaced(*r, activeScene_.serial, true);
  std::vector<ObjectRef> rootRefs(roots.begin(), roots.end());
  for (const ObjectRef& r : rootRefs) {
    if (SceneObject* o = r.get(); o && !o->destroyPending_) o->refreshActive(true);
  }
  for (size_t i = 0; i < sceneListeners_.size(); ++i)
    sceneListeners_[i].second(previous, activeScene_);
  return true;
}

void Engine::applyPendingLoads() {
  if (!asyncLoads_.empty()) {
    // Advance each asynchronous load by one stage; the first finished one replaces the scene.
    for (size_t i = 0; i < asyncLoads_.size(); ++i) {
      std::shared_ptr<SceneLoad> op = asyncLoads_[i];
      op->advance(*this);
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
  const int id = nextListenerId_++;
  sceneListeners_.emplace_back(id, std::move(listener));
  return id;
}

void Engine::removeSceneChangedListener(int id) {
  std::erase_if(sceneListeners_, [id](const auto& p) { return p.first == id; });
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
  systems_.push_back(std::move(system));
}

KeyValueStore& Engine::store() {
  if (!store_) store_ = std::make_unique<MemoryKeyValueStore>();
  return *store_;
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store) {
  store_ = std::move(store);
}

}  // namespace rh
