/*
 * Ties a scene object's Rigidbody component to a Bullet body and keeps the two in step. Solid
 * colliders are merged into the body's shape, while riders keep their own standalone objects and
 * only follow along. A change to the solids takes the body out of the simulation at once and
 * queues a rebuild, and rebuild() is the one place that puts it back, with shape, pose, mass and
 * settings applied in that order. Setters store their value and pass it on if a body exists, so
 * values set earlier take effect at the rebuild. Forces need a body in the world and first flush a
 * pending rebuild.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_parts.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody_parts.h"

namespace rh {
namespace {

// Allows an offset of about 1e-6 m. The absolute value of w is taken because q and -q are the same
// rotation, so w = -1 also passes.
bool isIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < btScalar(1e-12) &&
         std::abs(std::abs(q.w()) - 1) < btScalar(1e-6);
}

// Bullet's damping d removes the fraction d of the speed per second: (1 - d)^t. Ours is e^(-k t).
btScalar dampingFor(float drag) {
  // With d = 1 - e^-k, (1 - d)^t is e^(-k t). Drag 0 gives 0, drag 1 gives about 0.632, and no
  // finite drag exceeds 1.
  return btScalar(1) - std::exp(-btScalar(drag));
}

// NaN fails the comparison and infinity fails isfinite, so both are refused along with negatives.
bool validAmount(float v) {
  return v >= 0.0f && std::isfinite(v);
}

btTransform poseOf(const Transform& t) {
  return toBt(t.position(), t.rotation());
}

btTransform poseOf(const ColliderPose& p) {
  return toBt(p.position, p.rotation);
}

}  // namespace

// The Bullet body itself is made at the first onEnabled, which is why other methods check
// parts_->body for null.
Rigidbody::Rigidbody() : parts_(std::make_unique<Parts>()) {}

Rigidbody::~Rigidbody() {
  // Engine teardown runs no callbacks; leave quietly.
  if (world_) leaveWorld(false);
}

BodyKind Rigidbody::kind() const {
  return kinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
}

void Rigidbody::onEnabled() {
  world_ = &PhysicsWorld::of(engine()).impl();
  // leaveWorld keeps the body, so enabling again reuses it.
  if (!parts_->body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &parts_->emptyShape,
                                                  btVector3(0, 0, 0));
    parts_->body = std::make_unique<btRigidBody>(info);
    // The pointer passes through void*, so it must be read back as the same Component* type it was
    // stored as.
    parts_->body->setUserPointer(static_cast<Component*>(this));
    parts_->body->setUserIndex(kOwnerRigidbody);
  }
  // Velocities set while out of the world wait in these fields. leaveWorld zeroes them, so a body
  // enabled again starts at rest unless new ones were set in between.
  parts_->body->setLinearVelocity(toBt(startVelocity_));
  parts_->body->setAngularVelocity(toBt(startAngularVelocity_));
  world_->addRecord(parts_->body.get(), transform(), *this, recordIndex_, kind());
  // Colliders already in the world on this object and below move into the body.
  std::vector<Collider*> found;
  // The list is complete before any collider moves, so detaching and attaching cannot disturb the
  // loop.
  gatherColliders(found);
  for (Collider* c : found) {
    if (c->rigidbody_ == this) continue;
    c->detach();
    c->attach();
  }
  // Queued even when no collider was found: only rebuild() enters the body into the simulation,
  // and a body without solids runs with the empty shape.
  world_->queueRebuild(*this);
}

void Rigidbody::onDisabled() {
  if (!world_) return;
  leaveWorld(true);
}

// Clears this side only and makes no call into the world. With world_ null the destructor then
// skips leaveWorld.
void Rigidbody::forgetWorld() {
  world_ = nullptr;
  recordIndex_ = -1;
  dynamicIndex_ = -1;
  inSimulation_ = false;
  rebuildQueued_ = false;
  solids_.clear();
  riders_.clear();
}

void Rigidbody::leaveWorld(bool returnColliders) {
  PhysicsWorldImpl& w = *world_;
  // The destructor comes through here too, so no queued rebuild may outlive this object.
  w.cancelRebuild(*this);
  if (inSimulation_) {
    w.removeFromSimulation(parts_->body.get());
    if (dynamicIndex_ >= 0) w.removeDynamic(*this);
    inSimulation_ = false;
  }
  w.removeRecord(recordIndex_);
  std::vector<Collider*> members;
  // Emptying solids_ first means calls back into this body while members are released find nothing
  // to erase and cannot change the list being walked.
  members.swap(solids_);
  members.insert(members.end(), riders_.begin(), riders_.end());
  riders_.clear();
  for (Collider* c : members) {
    c->rigidbody_ = nullptr;
    c->dropStandalone();
  }
  // The body must stop pointing at the compound before the compound is freed.
  parts_->body->setCollisionShape(&parts_->emptyShape);
  parts_->compound.reset();
  startVelocity_ = glm::vec3(0.0f);
  startAngularVelocity_ = glm::vec3(0.0f);
  // From here collidersChanged() does nothing and velocity() reports the start values. Members
  // attach again only after all of them have been released.
  world_ = nullptr;
  if (!returnColliders) return;
  // Colliders that stay live fall back to a rigidbody further up, or stand alone. Ones that are
  // about to go (their object is switching off or they are destroyed) wait for their own exit.
  for (Collider* c : members) {
    if (c->inWorld() && c->isActiveAndEnabled() && !c->isDestroyed() &&
        c->object().activeInHierarchy()) {
      c->attach();
    }
  }
}

void Rigidbody::gatherColliders(std::vector<Collider*>& out) const {
  std::vector<Collider*> all;
  object().getComponentsInChildren(all);
  for (Collider* c : all) {
    // The search covers the whole subtree, so colliders that resolve to another live rigidbody,
    // such as a nested one, are dropped here.
    if (c->inWorld() && !c->isCharacter() && c->findLiveRigidbody() == this) out.push_back(c);
  }
}

void Rigidbody::addSolid(Collider& c) {
  c.rigidbody_ = this;
  // Order matters: the first solid supplies the material, and a solid's position in this list is
  // its child index in the compound.
  solids_.push_back(&c);
  collidersChanged();
}

void Rigidbody::addRider(Collider& c) {
  c.rigidbody_ = this;
  // Riders add neither shape nor mass, so no rebuild is queued.
  riders_.push_back(&c);
  // A trigger riding on the body must not report the body itself.
  c.parts_->standalone->setIgnoreCollisionCheck(parts_->body.get(), true);
}

void Rigidbody::removeCollider(Collider& c) {
  // Erasing shifts the indices of later solids; the rebuild makes the compound again in the new
  // order.
  if (std::erase(solids_, &c) > 0) collidersChanged();
  std::erase(riders_, &c);
}

void Rigidbody::collidersChanged() {
  if (!world_) return;
  if (inSimulation_) {
    world_->removeFromSimulation(parts_->body.get());
    // The index is tested rather than kinematic_, because setKinematic has already flipped that
    // flag when it calls this.
    if (dynamicIndex_ >= 0) world_->removeDynamic(*this);
    inSimulation_ = false;
  }
  // Until the rebuild nothing may reach a collider's old shape through the compound.
  parts_->body->setCollisionShape(&parts_->emptyShape);
  parts_->compound.reset();
  world_->queueRebuild(*this);
}

void Rigidbody::rebuild() {
  if (!world_) return;
  if (inSimulation_) {
    world_->removeFromSimulation(parts_->body.get());
    if (dynamicIndex_ >= 0) world_->removeDynamic(*this);
    inSimulation_ = false;
  }
  // A simulated body cannot use a triangle mesh; such colliders switch to their convex form.
  for (Collider* c : solids_) {
    // Must come before the compound is built, since that holds raw pointers to the colliders'
    // shapes.
    if (!kinematic_ && c->parts_->shape->isConcave()) c->rebuildShape(true);
  }
  const btTransform pose = poseOf(transform());
  btCollisionShape* shape = &parts_->emptyShape;
  parts_->body->setCollisionShape(shape);
  parts_->compound.reset();
  // A shape set directly on the body has no offset of its own, so this shortcut needs the lone
  // collider to sit exactly at the body's pose. Otherwise even one collider needs a compound.
  if (solids_.size() == 1 && isIdentity(pose.inverseTimes(poseOf(solids_[0]->worldPose())))) {
    shape = solids_[0]->parts_->shape.get();
  } else if (!solids_.empty()) {
    parts_->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids_.size()));
    // Child poses are relative to the body: unrotated, with the body at x = 2 and a collider at x
    // = 5, the child sits at x = 3. Adding in solids_ order is what lets colliderAt index by
    // child.
    for (Collider* c : solids_)
      parts_->compound->addChildShape(pose.inverseTimes(poseOf(c->worldPose())),
                                      c->parts_->shape.get());
    shape = parts_->compound.get();
  }
  parts_->body->setCollisionShape(shape);
  parts_->body->setUserIndex2(solids_.size() == 1 ? static_cast<int>(solids_[0]->slot_) : -1);
  parts_->body->setWorldTransform(pose);
  // Matching the two poses keeps Bullet from reading the jump as motion.
  parts_->body->setInterpolationWorldTransform(pose);
  // Needs the new shape for its inertia and the new pose for the world inertia tensor. It also
  // sets the static and kinematic flags, which Bullet reads when the body is added.
  applyMass();
  applySettings();
  world_->records_[recordIndex_].kind = kind();
  world_->addToSimulation(parts_->body.get(), kind());
  if (kinematic_) {
    parts_->body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Forced because setActivationState will not leave DISABLE_DEACTIVATION, which a body that was
    // kinematic until now still carries.
    parts_->body->forceActivationState(ACTIVE_TAG);
    parts_->body->setDeactivationTime(0);
    world_->addDynamic(*this);
  }
  inSimulation_ = true;
}

void Rigidbody::applyMass() {
  int flags = parts_->body->getCollisionFlags();
  if (kinematic_) {
    parts_->body->setMassProps(0, btVector3(0, 0, 0));
    // Bullet marks a body of mass 0 as static, so the flags are read again after setMassProps and
    // the static bit is swapped for the kinematic one.
    flags = (parts_->body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
            btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = parts_->body->getCollisionShape();
    if (shape == &parts_->emptyShape) {
      // A solid ball has 0.4 * m * r^2, and 0.4 * 0.5 * 0.5 = 0.1; a mass of 10 gives 1 on each
      // axis. A body without solids can thus still be turned.
      inertia.setValue(0.1f * mass_, 0.1f * mass_, 0.1f * mass_);  // a 0.5 m ball
    } else {
      shape->calculateLocalInertia(mass_, inertia);
    }
    parts_->body->setMassProps(mass_, inertia);
    flags = parts_->body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  parts_->body->setCollisionFlags(flags);
  parts_->body->updateInertiaTensor();
}

void Rigidbody::applySettings() {
  if (!parts_->body) return;
  parts_->body->setDamping(dampingFor(drag_), dampingFor(angularDrag_));
  parts_->body->setAngularFactor(freezeRotation_ ? 0 : 1);
  parts_->body->setSleepingThresholds(sleepLinear_, sleepAngular_);
  if (useGravity_) {
    parts_->body->setFlags(parts_->body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (world_) parts_->body->setGravity(world_->bullet().getGravity());
  } else {
    // The flag stops Bullet from giving the body the world's gravity when it is added; the zero
    // below clears what it already has.
    parts_->body->setFlags(parts_->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    parts_->body->setGravity(btVector3(0, 0, 0));
  }
  // A body has one material: its first solid collider's.
  const Collider* first = solids_.empty() ? nullptr : solids_.front();
  parts_->body->setFriction(first ? first->friction() : 0.5f);
  parts_->body->setRestitution(first ? first->bounciness() : 0.0f);
}

// A changed scale needs new shapes and a rebuild, while a changed pose alone is copied to the
// body.
void Rigidbody::syncFromTransform() {
  bool rescaled = false;
  for (Collider* c : solids_) rescaled = rescaled || c->transform().lossyScale() != c->shapeScale_;
  if (rescaled) {
    // Comes before the shapes are replaced, so that neither the body nor the compound still points
    // at an old one.
    collidersChanged();
    for (Collider* c : solids_) c->rebuildShape(c->shapeConvexOnly_);
    return;  // the rebuild reads the new pose
  }
  // The queued rebuild will read the pose itself.
  if (!inSimulation_) return;
  const btTransform pose = poseOf(transform());
  if (pose == parts_->body->getWorldTransform()) return;  // flagged but not moved
  parts_->body->setWorldTransform(pose);
  // Kinematic bodies keep the old interpolation pose: Bullet turns the difference into the
  // velocity they push with. Simulated bodies are teleported.
  if (!kinematic_) {
    parts_->body->setInterpolationWorldTransform(pose);
    parts_->body->activate(true);
  }
  // Passes the new bounds to the broadphase now, so queries made before the next step find the
  // body in its new place.
  world_->bullet().updateSingleAabb(parts_->body.get());
}

void Rigidbody::syncRiders() {
  // Riders are outside the compound, so moving the body does not carry them.
  for (Collider* c : riders_) c->syncStandalone();
}

Collider* Rigidbody::colliderAt(int childIndex) const {
  if (solids_.empty()) return nullptr;
  // With a single solid the index is ignored, as it may number a mesh triangle rather than a
  // child. Out of range values, such as the -1 hitCollider passes when it has no shape info, also
  // give the first solid.
  if (solids_.size() == 1 || childIndex < 0 || childIndex >= static_cast<int>(solids_.size())) {
    return solids_.front();
  }
  return solids_[childIndex];
}

// ---------------------------------------------------------------------------------------------
// Settings

void Rigidbody::setMass(float mass) {
  // Written as a negated > so that NaN is refused too.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::error("Rigidbody on \"" + object().name() +
               "\": mass must be a finite number > 0; ignored");
    return;
  }
  mass_ = mass;
  if (!parts_->body || !world_) return;
  applyMass();
  parts_->body->activate(true);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  // Goes through a full rebuild because the kind decides mesh or convex shape, mass, collision
  // flags, activation state and membership of the dynamic list.
  if (world_) collidersChanged();
}

void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  if (!parts_->body) return;
  applySettings();
  // A sleeping body would otherwise hang or rest unchanged under the new gravity.
  parts_->body->activate(true);
}

void Rigidbody::setDrag(float drag) {
  if (!validAmount(drag)) {
    Log::error("Rigidbody on \"" + object().name() +
               "\": drag must be a finite number >= 0; ignored");
    return;
  }
  drag_ = drag;
  applySettings();
}

void Rigidbody::setAngularDrag(float drag) {
  if (!validAmount(drag)) {
    Log::error("Rigidbody on \"" + object().name() +
               "\": angular drag must be a finite number >= 0; ignored");
    return;
  }
  angularDrag_ = drag;
  applySettings();
}

void Rigidbody::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (!parts_->body) return;
  applySettings();
  // The zero angular factor blocks new torque but leaves existing spin, so that is cleared here.
  if (freeze) parts_->body->setAngularVelocity(btVector3(0, 0, 0));
}

void Rigidbody::setSleepThresholds(float linear, float angular) {
  // Both are checked before either is stored, so a bad pair changes nothing.
  if (!validAmount(linear) || !validAmount(angular)) {
    Log::error("Rigidbody on \"" + object().name() +
               "\": sleep thresholds must be finite numbers >= 0; ignored");
    return;
  }
  sleepLinear_ = linear;
  sleepAngular_ = angular;
  applySettings();
}

// ---------------------------------------------------------------------------------------------
// Motion

glm::vec3 Rigidbody::velocity() const {
  return parts_->body && world_ ? toGlm(parts_->body->getLinearVelocity()) : startVelocity_;
}

glm::vec3 Rigidbody::angularVelocity() const {
  return parts_->body && world_ ? toGlm(parts_->body->getAngularVelocity()) : startAngularVelocity_;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
  if (!isFinite(velocity)) {
    Log::error("Rigidbody on \"" + object().name() + "\": velocity must be finite; ignored");
    return;
  }
  if (parts_->body && world_) {
    parts_->body->setLinearVelocity(toBt(velocity));
    parts_->body->activate(true);
  } else {
    startVelocity_ = velocity;
  }
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
  if (!isFinite(velocity)) {
    Log::error("Rigidbody on \"" + object().name() +
               "\": angular velocity must be finite; ignored");
    return;
  }
  if (parts_->body && world_) {
    // Setting a velocity bypasses the angular factor in Bullet, so it is applied by hand; with
    // rotation frozen the result is zero.
    parts_->body->setAngularVelocity(toBt(velocity) * parts_->body->getAngularFactor());
    parts_->body->activate(true);
  } else {
    startAngularVelocity_ = velocity;
  }
}

// Returns false with a warning when the body is out of the world, but silently when it is
// kinematic.
bool Rigidbody::canPush(const char* what) {
  if (!parts_->body || !world_) {
    Log::warning("Rigidbody on \"" + object().name() + "\": " + what +
                 " ignored while the body is not active");
    return false;
  }
  // A body whose colliders just changed has a stale pose, mass and inertia until it is rebuilt;
  // impulses act at once, so bring it up to date first.
  if (rebuildQueued_) world_->flushRebuilds();
  return !kinematic_;
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  if (!isFinite(force)) {
    Log::error("Rigidbody on \"" + object().name() + "\": force must be finite; ignored");
    return;
  }
  if (!canPush("addForce")) return;
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::Force:
      parts_->body->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Multiplying by mass cancels Bullet's division: 3 m/s² on a mass of 2 becomes a force of 6.
      // Forces add up until the next step.
      parts_->body->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      // Acts on the velocity at once: an impulse of 6 on a mass of 2 adds 3 m/s.
      parts_->body->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      parts_->body->setLinearVelocity(parts_->body->getLinearVelocity() +
                                      f * parts_->body->getLinearFactor());
      break;
  }
  parts_->body->activate(true);
}

void Rigidbody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  // Only the rotation is used, so the object's scale does not change the strength.
  addForce(transform().rotation() * localForce, mode);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  if (!isFinite(force) || !isFinite(worldPoint)) {
    Log::error("Rigidbody on \"" + object().name() + "\": force and point must be finite; ignored");
    return;
  }
  if (!canPush("addForceAtPosition")) return;
  const btVector3 f = toBt(force);
  // Read after canPush, which may have rebuilt the body at a new pose. The arm is in world axes: a
  // point 1 m along x from the centre, pushed by 5 along y, gives a torque of 5 about z.
  const btVector3 arm = toBt(worldPoint) - parts_->body->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      parts_->body->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      parts_->body->applyForce(f * mass_, arm);
      break;
    case ForceMode::Impulse:
      parts_->body->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      // The mass cancels for the linear part only; the spin gained still depends on the inertia.
      parts_->body->applyImpulse(f * mass_, arm);
      break;
  }
  parts_->body->activate(true);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
  if (!isFinite(torque)) {
    Log::error("Rigidbody on \"" + object().name() + "\": torque must be finite; ignored");
    return;
  }
  if (!canPush("addTorque")) return;
  const btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      parts_->body->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // Torque = world inertia * angular acceleration; axes with no inertia cannot turn.
      const btMatrix3x3& basis = parts_->body->getWorldTransform().getBasis();
      const btVector3 inv = parts_->body->getInvInertiaDiagLocal();
      // Bullet stores the inverse, so 0.25 becomes an inertia of 4. A stored 0 means the axis
      // cannot turn and stays 0 instead of being divided by.
      const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                              inv.z() > 0 ? 1 / inv.z() : 0);
      // Read from the right: turn the request into the body's axes, where inertia is a plain
      // diagonal, scale it, and turn it back to world axes.
      parts_->body->applyTorque(basis * (inertia * (basis.transpose() * t)));
      break;
    }
    case ForceMode::Impulse:
      parts_->body->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      parts_->body->setAngularVelocity(parts_->body->getAngularVelocity() +
                                       t * parts_->body->getAngularFactor());
      break;
  }
  parts_->body->activate(true);
}

void Rigidbody::addRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
  addTorque(transform().rotation() * localTorque, mode);
}

bool Rigidbody::isSleeping() const {
  // A body waiting for its rebuild is outside the simulation and counts as awake.
  return parts_->body && inSimulation_ && !parts_->body->isActive();
}

void Rigidbody::wakeUp() {
  if (parts_->body) parts_->body->activate(true);
}

// Each property is written through its setter, so the same checks and wake-ups apply as for calls
// from code.
void Rigidbody::describe(FieldTable<Rigidbody>& f) {
  f.property<float>("mass", &Rigidbody::mass, &Rigidbody::setMass);
  f.property<bool>("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic);
  f.property<bool>("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity);
  f.property<float>("drag", &Rigidbody::drag, &Rigidbody::setDrag);
  f.property<float>("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag);
  f.property<bool>("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::setFreezeRotation);
  f.property<glm::vec3>("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity);
  f.property<glm::vec3>("angularVelocity", &Rigidbody::angularVelocity,
                        &Rigidbody::setAngularVelocity);
}

}  // namespace rh
