#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace rh {
namespace {

bool isIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < btScalar(1e-12) &&
         std::abs(std::abs(q.w()) - 1) < btScalar(1e-6);
}

// Bullet's damping d removes the fraction d of the speed per second: (1 - d)^t. Ours is e^(-k t).
btScalar dampingFor(float drag) {
  return btScalar(1) - std::exp(-btScalar(drag));
}

bool validAmount(float v) {
  return v >= 0.0f && std::isfinite(v);
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Engine teardown runs no callbacks; leave quietly.
  if (world_) leaveWorld(false);
}

BodyKind Rigidbody::kind() const {
  return kinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
}

void Rigidbody::onEnabled() {
  world_ = &PhysicsWorld::of(engine());
  if (!body_) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &emptyShape_, btVector3(0, 0, 0));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(static_cast<Component*>(this));
    body_->setUserIndex(kOwnerRigidbody);
  }
  body_->setLinearVelocity(toBt(startVelocity_));
  body_->setAngularVelocity(toBt(startAngularVelocity_));
  world_->addRecord(body_.get(), transform(), *this, recordIndex_, kind());
  // Colliders already in the world on this object and below move into the body.
  std::vector<Collider*> found;
  gatherColliders(found);
  for (Collider* c : found) {
    if (c->rigidbody_ == this) continue;
    c->detach();
    c->attach();
  }
  world_->queueRebuild(*this);
}

void Rigidbody::onDisabled() {
  if (!world_) return;
  leaveWorld(true);
}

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
  PhysicsWorld& w = *world_;
  w.cancelRebuild(*this);
  if (inSimulation_) {
    w.removeFromSimulation(body_.get());
    if (dynamicIndex_ >= 0) w.removeDynamic(*this);
    inSimulation_ = false;
  }
  w.removeRecord(recordIndex_);
  std::vector<Collider*> members;
  members.swap(solids_);
  members.insert(members.end(), riders_.begin(), riders_.end());
  riders_.clear();
  for (Collider* c : members) {
    c->rigidbody_ = nullptr;
    c->dropStandalone();
  }
  body_->setCollisionShape(&emptyShape_);
  compound_.reset();
  startVelocity_ = glm::vec3(0.0f);
  startAngularVelocity_ = glm::vec3(0.0f);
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
    if (c->inWorld() && !c->isCharacter() && c->findLiveRigidbody() == this) out.push_back(c);
  }
}

void Rigidbody::addSolid(Collider& c) {
  c.rigidbody_ = this;
  solids_.push_back(&c);
  collidersChanged();
}

void Rigidbody::addRider(Collider& c) {
  c.rigidbody_ = this;
  riders_.push_back(&c);
  // A trigger riding on the body must not report the body itself.
  c.standalone_->setIgnoreCollisionCheck(body_.get(), true);
}

void Rigidbody::removeCollider(Collider& c) {
  if (std::erase(solids_, &c) > 0) collidersChanged();
  std::erase(riders_, &c);
}

void Rigidbody::collidersChanged() {
  if (!world_) return;
  if (inSimulation_) {
    world_->removeFromSimulation(body_.get());
    if (dynamicIndex_ >= 0) world_->removeDynamic(*this);
    inSimulation_ = false;
  }
  // Until the rebuild nothing may reach a collider's old shape through the compound.
  body_->setCollisionShape(&emptyShape_);
  compound_.reset();
  world_->queueRebuild(*this);
}

void Rigidbody::rebuild() {
  if (!world_) return;
  if (inSimulation_) {
    world_->removeFromSimulation(body_.get());
    if (dynamicIndex_ >= 0) world_->removeDynamic(*this);
    inSimulation_ = false;
  }
  // A simulated body cannot use a triangle mesh; such colliders switch to their convex form.
  for (Collider* c : solids_) {
    if (!kinematic_ && c->shape_->isConcave()) c->rebuildShape(true);
  }
  const btTransform pose = bodyPose();
  btCollisionShape* shape = &emptyShape_;
  body_->setCollisionShape(shape);
  compound_.reset();
  if (solids_.size() == 1 && isIdentity(pose.inverseTimes(solids_[0]->worldPose()))) {
    shape = solids_[0]->shape_.get();
  } else if (!solids_.empty()) {
    compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(solids_.size()));
    for (Collider* c : solids_)
      compound_->addChildShape(pose.inverseTimes(c->worldPose()), c->shape_.get());
    shape = compound_.get();
  }
  body_->setCollisionShape(shape);
  body_->setUserIndex2(solids_.size() == 1 ? static_cast<int>(solids_[0]->slot_) : -1);
  body_->setWorldTransform(pose);
  body_->setInterpolationWorldTransform(pose);
  applyMass();
  applySettings();
  world_->records_[recordIndex_].kind = kind();
  world_->addToSimulation(body_.get(), kind());
  if (kinematic_) {
    body_->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body_->forceActivationState(ACTIVE_TAG);
    body_->setDeactivationTime(0);
    world_->addDynamic(*this);
  }
  inSimulation_ = true;
}

void Rigidbody::applyMass() {
  int flags = body_->getCollisionFlags();
  if (kinematic_) {
    body_->setMassProps(0, btVector3(0, 0, 0));
    flags = (body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
            btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = body_->getCollisionShape();
    if (shape == &emptyShape_) {
      inertia.setValue(0.1f * mass_, 0.1f * mass_, 0.1f * mass_);  // a 0.5 m ball
    } else {
      shape->calculateLocalInertia(mass_, inertia);
    }
    body_->setMassProps(mass_, inertia);
    flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  body_->setCollisionFlags(flags);
  body_->updateInertiaTensor();
}

void Rigidbody::applySettings() {
  if (!body_) return;
  body_->setDamping(dampingFor(drag_), dampingFor(angularDrag_));
  body_->setAngularFactor(freezeRotation_ ? 0 : 1);
  body_->setSleepingThresholds(sleepLinear_, sleepAngular_);
  if (useGravity_) {
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (world_) body_->setGravity(world_->bullet().getGravity());
  } else {
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
  // A body has one material: its first solid collider's.
  const Collider* first = solids_.empty() ? nullptr : solids_.front();
  body_->setFriction(first ? first->friction() : 0.5f);
  body_->setRestitution(first ? first->bounciness() : 0.0f);
}

btTransform Rigidbody::bodyPose() const {
  const Transform& t = transform();
  return toBt(t.position(), t.rotation());
}

void Rigidbody::syncFromTransform() {
  bool rescaled = false;
  for (Collider* c : solids_) rescaled = rescaled || c->transform().lossyScale() != c->shapeScale_;
  if (rescaled) {
    collidersChanged();
    for (Collider* c : solids_) c->rebuildShape(c->shapeConvexOnly_);
    return;  // the rebuild reads the new pose
  }
  if (!inSimulation_) return;
  const btTransform pose = bodyPose();
  if (pose == body_->getWorldTransform()) return;  // flagged but not moved
  body_->setWorldTransform(pose);
  // Kinematic bodies keep the old interpolation pose: Bullet turns the difference into the
  // velocity they push with. Simulated bodies are teleported.
  if (!kinematic_) {
    body_->setInterpolationWorldTransform(pose);
    body_->activate(true);
  }
  world_->bullet().updateSingleAabb(body_.get());
}

void Rigidbody::syncRiders() {
  for (Collider* c : riders_) c->syncStandalone();
}

Collider* Rigidbody::colliderAt(int childIndex) const {
  if (solids_.empty()) return nullptr;
  if (solids_.size() == 1 || childIndex < 0 || childIndex >= static_cast<int>(solids_.size())) {
    return solids_.front();
  }
  return solids_[childIndex];
}

// ---------------------------------------------------------------------------------------------
// Settings

void Rigidbody::setMass(float mass) {
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::error("Rigidbody on \"" + object().name() +
               "\": mass must be a finite number > 0; ignored");
    return;
  }
  mass_ = mass;
  if (!body_ || !world_) return;
  applyMass();
  body_->activate(true);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (world_) collidersChanged();
}

void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  if (!body_) return;
  applySettings();
  body_->activate(true);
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
  if (!body_) return;
  applySettings();
  if (freeze) body_->setAngularVelocity(btVector3(0, 0, 0));
}

void Rigidbody::setSleepThresholds(float linear, float angular) {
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
  return body_ && world_ ? toGlm(body_->getLinearVelocity()) : startVelocity_;
}

glm::vec3 Rigidbody::angularVelocity() const {
  return body_ && world_ ? toGlm(body_->getAngularVelocity()) : startAngularVelocity_;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
  if (!isFinite(velocity)) {
    Log::error("Rigidbody on \"" + object().name() + "\": velocity must be finite; ignored");
    return;
  }
  if (body_ && world_) {
    body_->setLinearVelocity(toBt(velocity));
    body_->activate(true);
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
  if (body_ && world_) {
    body_->setAngularVelocity(toBt(velocity) * body_->getAngularFactor());
    body_->activate(true);
  } else {
    startAngularVelocity_ = velocity;
  }
}

bool Rigidbody::canPush(const char* what) {
  if (!body_ || !world_) {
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
      body_->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      body_->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
      break;
  }
  body_->activate(true);
}

void Rigidbody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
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
  const btVector3 arm = toBt(worldPoint) - body_->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      body_->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      body_->applyForce(f * mass_, arm);
      break;
    case ForceMode::Impulse:
      body_->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      body_->applyImpulse(f * mass_, arm);
      break;
  }
  body_->activate(true);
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
      body_->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // Torque = world inertia * angular acceleration; axes with no inertia cannot turn.
      const btMatrix3x3& basis = body_->getWorldTransform().getBasis();
      const btVector3 inv = body_->getInvInertiaDiagLocal();
      const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                              inv.z() > 0 ? 1 / inv.z() : 0);
      body_->applyTorque(basis * (inertia * (basis.transpose() * t)));
      break;
    }
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
  body_->activate(true);
}

void Rigidbody::addRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
  addTorque(transform().rotation() * localTorque, mode);
}

bool Rigidbody::isSleeping() const {
  return body_ && inSimulation_ && !body_->isActive();
}

void Rigidbody::wakeUp() {
  if (body_) body_->activate(true);
}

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
