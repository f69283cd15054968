/*
 * Runs the rigid-body simulation and keeps the tables that link Bullet's objects to components.
 * The public class forwards to PhysicsWorldImpl, which holds all the state. A step syncs moved
 * transforms into Bullet, stops there if nothing could change, and otherwise records velocities,
 * steps Bullet, writes poses back, and then collects and dispatches pairs. Records and dynamics
 * are dense arrays whose owners store their own index, so removal swaps the last entry into the
 * gap. Colliders instead get stable slots with serials, because touching pairs are keyed by slot.
 */
#include "platform/physics/physics_world.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/query_broadphase.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody_parts.h"

namespace rh {
namespace {

struct Filter {
  int group;
  int mask;
};

// Bullet needs agreement from both sides, so a pairing must appear in both kinds' masks; changing
// one row alone does not enable it. For example, Static has mask 1 | 16 = 17 and MovingTrigger's
// mask contains 2, so these two pair. Two statics do not, because 2 & 17 is 0.
Filter filterFor(BodyKind kind) {
  switch (kind) {
    case BodyKind::Static:
      return {kGroupStatic, kGroupDynamic | kGroupMovingTrigger};
    case BodyKind::StaticTrigger:
      return {kGroupTrigger, kGroupDynamic | kGroupKinematic | kGroupCharacter};
    case BodyKind::MovingTrigger:
      return {kGroupMovingTrigger,
              kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupCharacter};
    case BodyKind::Character:
      return {kGroupCharacter, kGroupDynamic | kGroupTrigger | kGroupMovingTrigger};
    case BodyKind::Kinematic:
      return {kGroupKinematic, kGroupDynamic | kGroupTrigger | kGroupMovingTrigger};
    case BodyKind::Dynamic:
      break;
  }
  // A mask of -1 has every bit set, so the other object's mask decides. Each mask above includes
  // kGroupDynamic, which lets simulated bodies pair with every kind.
  return {kGroupDynamic, -1};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The public face

PhysicsWorld::PhysicsWorld()
    : EngineSystem(SystemOrder::Physics), impl_(std::make_unique<PhysicsWorldImpl>()) {}

// Defined here rather than in the header because unique_ptr can only destroy PhysicsWorldImpl
// where its full definition is visible.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  return engine.service<PhysicsWorld>();
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
  impl_->setGravity(gravity);
}

glm::vec3 PhysicsWorld::gravity() const {
  return impl_->gravity();
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           TriggerMode triggers) {
  return impl_->raycast(ray, maxDistance, hit, layerMask, triggers);
}

int PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& hits,
                             uint32_t layerMask, TriggerMode triggers) {
  return impl_->raycastAll(ray, maxDistance, hits, layerMask, triggers);
}

bool PhysicsWorld::sphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                              uint32_t layerMask, TriggerMode triggers) {
  return impl_->sphereCast(ray, radius, maxDistance, hit, layerMask, triggers);
}

void PhysicsWorld::setExactRayTests(bool on) {
  impl_->exactRayTests_ = on;
}

bool PhysicsWorld::exactRayTests() const {
  return impl_->exactRayTests_;
}

void PhysicsWorld::syncTransforms() {
  impl_->syncTransforms();
}

uint64_t PhysicsWorld::stepCount() const {
  return impl_->stepCount_;
}

uint64_t PhysicsWorld::simulatedStepCount() const {
  return impl_->simulatedStepCount_;
}

int PhysicsWorld::simulatedObjectCount() const {
  return impl_->simulatedObjectCount();
}

size_t PhysicsWorld::colliderCount() const {
  return impl_->colliderCount_;
}

size_t PhysicsWorld::touchingPairCount() const {
  return impl_->pairs_.touchingCount();
}

void PhysicsWorld::onPhysicsStep(Engine&, double step) {
  impl_->step(step);
}

void PhysicsWorld::flushRebuilds() {
  impl_->flushRebuilds();
}

// ---------------------------------------------------------------------------------------------
// The simulation

PhysicsWorldImpl::PhysicsWorldImpl()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<QueryBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  // The world takes the broadphase in its constructor, so the link back can only be made once both
  // exist. world_ is declared after the parts it points to, and is therefore destroyed before
  // them.
  broadphase_->setWorld(world_.get());
  world_->setGravity(btVector3(0, btScalar(-9.81), 0));
  // Statics sleep and get their bounds updated when they move, so only moving objects cost
  // bounds work in a step.
  world_->setForceUpdateAllAabbs(false);
  records_.reserve(1024);
  watched_.reserve(1024);
  dynamics_.reserve(256);
  slots_.reserve(1024);
  moved_.reserve(256);
  events_.reserve(64);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // The engine frees its objects before its systems, so components have normally left by now.
  // Any still here are cut loose so they never reach back into a world that is gone.
  btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  while (objects.size() > 0) world_->removeCollisionObject(objects[objects.size() - 1]);
  // Transforms bump watchedChanges_, a member of this object, so they must stop before it goes
  // away. Only Kinematic and Dynamic records have a Rigidbody as owner; the cast would be wrong
  // for the other kinds, whose colliders are reached through the slots below.
  for (BodyRecord& r : records_) {
    r.transform->removeChangeWatcher();
    if (r.kind == BodyKind::Kinematic || r.kind == BodyKind::Dynamic) {
      static_cast<Rigidbody*>(r.owner)->forgetWorld();
    }
  }
  for (ColliderSlot& s : slots_) {
    if (s.collider) s.collider->forgetWorld();
  }
}

void PhysicsWorldImpl::setGravity(const glm::vec3& gravity) {
  if (!isFinite(gravity)) {
    Log::error("Physics: gravity must be finite; ignored");
    return;
  }
  world_->setGravity(toBt(gravity));
  // Without this flag a fully sleeping world would go on skipping its steps.
  changedSinceStep_ = true;
  // Bullet only updates awake bodies; sleeping ones would wake up with the old gravity.
  for (DynamicRecord& d : dynamics_) {
    // Bodies that opted out of gravity keep their own setting and are left asleep.
    if (d.owner->useGravity()) {
      d.body->setGravity(toBt(gravity));
      d.body->activate(true);
    }
  }
}

glm::vec3 PhysicsWorldImpl::gravity() const {
  return toGlm(world_->getGravity());
}

int PhysicsWorldImpl::simulatedObjectCount() const {
  return world_->getNumCollisionObjects();
}

// ---------------------------------------------------------------------------------------------
// Membership

void PhysicsWorldImpl::enterCollider(Collider& c) {
  uint32_t slot;
  // Freed slots are reused before the array grows, so an index alone does not identify a collider
  // over time.
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  // A fresh serial marks this use of the slot. If slot 3 was held with serial 7 and is reused with
  // serial 12, a SlotRef of {3, 7} no longer matches in liveCollider(). The touching count starts
  // at zero.
  slots_[slot] = {&c, nextSerial_++, 0};
  c.world_ = this;
  c.slot_ = slot;
  c.slotSerial_ = slots_[slot].serial;
  ++colliderCount_;
}

// Works in two phases: first all bookkeeping is finished and the exits are gathered, then the
// callbacks run. Callbacks can add, remove or destroy colliders, so by then the tables must
// already be consistent and the other side is looked up again by slot and serial.
void PhysicsWorldImpl::leaveCollider(Collider& c, bool notify) {
  const uint32_t slot = c.slot_;
  // Local, not a member: exit callbacks can make further colliders leave while we deliver.
  std::vector<PairEvent> exits;
  if (slots_[slot].touching > 0) {
    pairs_.forget(slot, [&](uint64_t key) {
      const uint32_t otherSlot = PairTracker::lowSlot(key) == slot ? PairTracker::highSlot(key)
                                                                   : PairTracker::lowSlot(key);
      ColliderSlot& other = slots_[otherSlot];
      if (other.touching > 0) --other.touching;
      // Only pairs involving a trigger produce an exit; solid contacts end without an event.
      if (notify && other.collider && (other.collider->isTrigger() || c.isTrigger())) {
        PairEvent e;
        e.kind = PairEventKind::TriggerExit;
        e.a = {otherSlot, other.serial};
        e.refA = other.collider;
        exits.push_back(e);
      }
    });
  }
  // Clearing the slot sets its collider to null, so a lookup made from a callback no longer finds
  // the leaving collider, and a collider entering from one may take this slot.
  slots_[slot] = {};
  freeSlots_.push_back(slot);
  --colliderCount_;
  c.world_ = nullptr;
  const Ref<Collider> self(&c);
  for (const PairEvent& e : exits) {
    Collider* other = liveCollider(e.a, e.refA);
    if (!other) continue;
    deliverTrigger(*other, c, false);
    // The first callback may have destroyed either side, so both are checked again before the
    // second one is sent.
    if (!self || !(other = liveCollider(e.a, e.refA))) continue;
    deliverTrigger(c, *other, false);
  }
}

// Resolves a stored reference, or returns null if the collider has gone. The serial catches a slot
// that was reused, while the handle and isDestroyed() catch an object that is dying but still
// occupies its slot.
Collider* PhysicsWorldImpl::liveCollider(const SlotRef& ref, const Ref<Collider>& handle) const {
  if (ref.slot >= slots_.size()) return nullptr;
  const ColliderSlot& s = slots_[ref.slot];
  if (s.serial != ref.serial || !s.collider) return nullptr;
  if (handle.get() != s.collider || s.collider->isDestroyed()) return nullptr;
  return s.collider;
}

// Stores the address of ownerIndex, not just its value, so that removeRecord() can correct it when
// this record is moved. That variable must therefore stay at the same address while the record
// exists.
void PhysicsWorldImpl::addRecord(btCollisionObject* object, Transform& transform, Component& owner,
                                 int32_t& ownerIndex, BodyKind kind) {
  ownerIndex = static_cast<int32_t>(records_.size());
  records_.push_back({object, &transform, &owner, &ownerIndex, kind});
  watched_.push_back(&transform);
  transform.addChangeWatcher(watchedChanges_);
  if (kind == BodyKind::Character || kind == BodyKind::MovingTrigger) ++movingStandalones_;
  changedSinceStep_ = true;
}

// Swaps the last record into the gap so the arrays stay dense. With five records, removing index 1
// moves record 4 there and sets its owner's index to 1. records_ and watched_ must change
// together, since the sync scan uses positions in one to index the other. An index of -1 makes a
// repeated call do nothing.
void PhysicsWorldImpl::removeRecord(int32_t& ownerIndex) {
  const int32_t i = ownerIndex;
  if (i < 0 || i >= static_cast<int32_t>(records_.size())) return;
  const BodyKind kind = records_[i].kind;
  if (kind == BodyKind::Character || kind == BodyKind::MovingTrigger) --movingStandalones_;
  changedSinceStep_ = true;
  records_[i].transform->removeChangeWatcher();
  if (i != static_cast<int32_t>(records_.size()) - 1) {
    records_[i] = records_.back();
    watched_[i] = watched_.back();
    *records_[i].ownerIndex = i;
  }
  records_.pop_back();
  watched_.pop_back();
  ownerIndex = -1;
}

void PhysicsWorldImpl::addToSimulation(btCollisionObject* object, BodyKind kind) {
  changedSinceStep_ = true;
  const Filter f = filterFor(kind);
  // Rigid bodies need their own call so that Bullet lists them for integration and sleeping; a
  // plain collision object only takes part in collision detection.
  if (btRigidBody* body = btRigidBody::upcast(object)) {
    world_->addRigidBody(body, f.group, f.mask);
  } else {
    world_->addCollisionObject(object, f.group, f.mask);
  }
}

void PhysicsWorldImpl::removeFromSimulation(btCollisionObject* object) {
  changedSinceStep_ = true;
  if (btRigidBody* body = btRigidBody::upcast(object)) {
    world_->removeRigidBody(body);
  } else {
    world_->removeCollisionObject(object);
  }
}

// The owner's Bullet body must already exist. wasActive starts as true, so the body's pose is
// written back after the next simulated step and the world cannot count as resting before then.
void PhysicsWorldImpl::addDynamic(Rigidbody& owner) {
  owner.dynamicIndex_ = static_cast<int32_t>(dynamics_.size());
  DynamicRecord d;
  d.body = owner.parts_->body.get();
  d.owner = &owner;
  d.transform = &owner.transform();
  d.linearBefore = d.body->getLinearVelocity();
  d.angularBefore = d.body->getAngularVelocity();
  dynamics_.push_back(d);
}

// Same swap removal as removeRecord(), except that the moved entry's index is corrected through
// its owner pointer.
void PhysicsWorldImpl::removeDynamic(Rigidbody& owner) {
  const int32_t i = owner.dynamicIndex_;
  if (i < 0 || i >= static_cast<int32_t>(dynamics_.size())) return;
  if (i != static_cast<int32_t>(dynamics_.size()) - 1) {
    dynamics_[i] = dynamics_.back();
    dynamics_[i].owner->dynamicIndex_ = i;
  }
  dynamics_.pop_back();
  owner.dynamicIndex_ = -1;
}

void PhysicsWorldImpl::queueRebuild(Rigidbody& body) {
  // The flag keeps a body in the list at most once, however many of its colliders change before
  // the next flush.
  if (body.rebuildQueued_) return;
  body.rebuildQueued_ = true;
  rebuilds_.push_back(&body);
}

void PhysicsWorldImpl::cancelRebuild(Rigidbody& body) {
  if (!body.rebuildQueued_) return;
  body.rebuildQueued_ = false;
  // Takes the raw pointer out of the list, so a later flush does not visit this body.
  std::erase(rebuilds_, &body);
}

void PhysicsWorldImpl::flushRebuilds() {
  if (rebuilds_.empty()) return;
  // Loops by index and rereads the size because a rebuild may queue more bodies, which could
  // reallocate the vector. Clearing the flag before rebuild() lets the same body be queued again
  // and reached in this pass.
  for (size_t i = 0; i < rebuilds_.size(); ++i) {
    Rigidbody* body = rebuilds_[i];
    body->rebuildQueued_ = false;
    body->rebuild();
  }
  rebuilds_.clear();
}

Component* PhysicsWorldImpl::ownerOf(const btCollisionObject* object) {
  return static_cast<Component*>(object->getUserPointer());
}

Collider* PhysicsWorldImpl::colliderOf(const btCollisionObject* object, int childIndex) {
  Component* owner = ownerOf(object);
  if (!owner) return nullptr;
  // The user index says which class the user pointer refers to, and the static casts rely on it
  // without any check. A rigidbody can carry several colliders, so the child index picks one; for
  // a lone collider it is ignored.
  if (object->getUserIndex() == kOwnerRigidbody) {
    return static_cast<Rigidbody*>(owner)->colliderAt(childIndex);
  }
  return static_cast<Collider*>(owner);
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorldImpl::syncTransforms() {
  flushRebuilds();
  moved_.clear();
  // No watched transform went from synced to changed: nothing to visit. Read before the scan,
  // so a change made while syncing is looked for again next time.
  if (watchedChanges_ == changesSynced_) return;
  changesSynced_ = watchedChanges_;
  // The flags live in the objects, all over the heap: fetch a few ahead.
  constexpr int32_t kAhead = 8;
  const Transform* const* watched = watched_.data();
  for (int32_t i = 0, n = static_cast<int32_t>(watched_.size()); i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(watched[i + kAhead]);
    if (watched[i]->changedSinceSync()) moved_.push_back(i);
  }
  if (moved_.empty()) return;
  // Set only when a transform really moved, so a sync that finds nothing still allows the step to
  // be skipped.
  changedSinceStep_ = true;
  for (int32_t i : moved_) {
    const BodyRecord& r = records_[i];
    if (r.kind == BodyKind::Kinematic || r.kind == BodyKind::Dynamic) {
      static_cast<Rigidbody*>(r.owner)->syncFromTransform();
    } else {
      static_cast<Collider*>(r.owner)->syncStandalone();
    }
  }
  // Cleared only now: several records can share one object's transform.
  for (int32_t i : moved_) records_[i].transform->clearChanged();
  flushRebuilds();  // scale changes rebuild bodies
}

void PhysicsWorldImpl::step(double step) {
  // Must come before the resting check, because syncing is what sets changedSinceStep_ for objects
  // moved since the last step.
  syncTransforms();
  ++stepCount_;
  if (restingStep()) return;
  captureVelocities();
  // With zero as the maximum number of substeps, Bullet advances by exactly the given time in one
  // go instead of dividing it into its own fixed steps.
  world_->stepSimulation(static_cast<btScalar>(step), 0);
  ++simulatedStepCount_;
  // Cleared before the events go out, so a change made by a callback still counts for the next
  // step.
  changedSinceStep_ = false;
  writeBackPoses();
  collectPairs();
  dispatchEvents();
}

bool PhysicsWorldImpl::restingStep() const {
  if (changedSinceStep_ || movingStandalones_ > 0) return false;
  // Every body asleep, and each one's pose already written back after it fell asleep.
  for (const DynamicRecord& d : dynamics_) {
    if (d.wasActive) return false;
  }
  // The records only tell whether a body was awake at the last write-back. This second look
  // catches one woken since then, and also kinematic bodies, which Bullet lists as non-static.
  const btAlignedObjectArray<btRigidBody*>& bodies = world_->getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    if (bodies[i]->isActive()) return false;
  }
  return true;
}

// Must run before Bullet steps, since the solver changes velocities on impact and the approach
// speed would be lost.
void PhysicsWorldImpl::captureVelocities() {
  // Sleeping bodies are at rest; skipping them keeps their velocity lines out of the cache.
  for (DynamicRecord& d : dynamics_) {
    if (d.body->isActive()) {
      d.linearBefore = d.body->getLinearVelocity();
      d.angularBefore = d.body->getAngularVelocity();
    } else {
      d.linearBefore.setZero();
      d.angularBefore.setZero();
    }
  }
}

void PhysicsWorldImpl::writeBackPoses() {
  for (DynamicRecord& d : dynamics_) {
    // A body that falls asleep in step 10 has active false but wasActive true, so it is written
    // once more. In step 11 both are false and it is skipped.
    const bool active = d.body->isActive();
    // One more write after falling asleep: the last step still moved the body.
    if (active || d.wasActive) {
      const btTransform& t = d.body->getWorldTransform();
      d.transform->setPositionAndRotation(toGlm(t.getOrigin()), toGlm(t.getRotation()));
      // The body already has this pose. Leaving the flag set would make the next sync treat the
      // write-back as a move and push it into Bullet again.
      d.transform->clearChanged();
      if (!d.owner->riders_.empty()) d.owner->syncRiders();
    }
    // Updated even when nothing was written, because restingStep() reads it to learn whether a
    // final pose is still owed.
    d.wasActive = active;
  }
}

}  // namespace rh
