#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace rh {

Collider::~Collider() {
  // Normally the collider left in onDisabled. This covers the engine tearing down, which runs
  // no callbacks: leave quietly so Bullet keeps nothing of ours.
  leaveQuietly();
}

void Collider::leaveQuietly() {
  if (!world_) return;
  detach();
  world_->leaveCollider(*this, false);
  shape_.reset();
}

void Collider::onEnabled() {
  PhysicsWorld::of(engine()).enterCollider(*this);
  attach();
}

void Collider::onDisabled() {
  if (!world_) return;
  detach();
  world_->leaveCollider(*this, true);
  shape_.reset();
}

void Collider::forgetWorld() {
  world_ = nullptr;
  rigidbody_ = nullptr;
  recordIndex_ = -1;
  standalone_.reset();
}

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  if (trigger && isCharacter()) {
    Log::warning("Character mover on \"" + object().name() + "\" cannot be a trigger; ignored");
    return;
  }
  isTrigger_ = trigger;
  if (!world_) return;
  // Trigger pairs and contact pairs are different things: leave (ending trigger overlaps) and
  // enter again as the new kind.
  detach();
  PhysicsWorld& w = *world_;
  w.leaveCollider(*this, true);
  if (!isActiveAndEnabled() || world_) return;  // a callback switched it off, or re-entered it
  w.enterCollider(*this);
  attach();
}

void Collider::setCenter(const glm::vec3& center) {
  if (!isFinite(center)) {
    Log::error("Collider on \"" + object().name() + "\": center must be finite; ignored");
    return;
  }
  center_ = center;
  if (!world_) return;
  if (rigidbody_ && !isTrigger_) {
    rigidbody_->collidersChanged();
  } else if (standalone_) {
    syncStandalone();
  }
}

void Collider::setFriction(float friction) {
  if (!(friction >= 0.0f) || !std::isfinite(friction)) {
    Log::error("Collider on \"" + object().name() +
               "\": friction must be a finite number >= 0; ignored");
    return;
  }
  friction_ = friction;
  if (standalone_) applyMaterial(*standalone_);
  if (rigidbody_ && !isTrigger_) rigidbody_->applySettings();
}

void Collider::setBounciness(float bounciness) {
  if (!(bounciness >= 0.0f && bounciness <= 1.0f)) {
    Log::error("Collider on \"" + object().name() +
               "\": bounciness must be between 0 and 1; ignored");
    return;
  }
  bounciness_ = bounciness;
  if (standalone_) applyMaterial(*standalone_);
  if (rigidbody_ && !isTrigger_) rigidbody_->applySettings();
}

void Collider::shapeChanged() {
  if (!world_) return;
  if (rigidbody_ && !isTrigger_) {
    // The body leaves the simulation first: its compound must not outlive the old shape there.
    rigidbody_->collidersChanged();
    rebuildShape(shapeConvexOnly_);
  } else if (standalone_) {
    world_->removeFromSimulation(standalone_.get());
    rebuildShape(shapeConvexOnly_);
    standalone_->setCollisionShape(shape_.get());
    standalone_->setWorldTransform(worldPose());
    standalone_->setInterpolationWorldTransform(standalone_->getWorldTransform());
    world_->addToSimulation(standalone_.get(), world_->records_[recordIndex_].kind);
  }
}

btTransform Collider::worldPose() const {
  const Transform& t = transform();
  const glm::quat r = t.rotation();
  return toBt(t.position() + r * (center_ * t.lossyScale()), r);
}

Rigidbody* Collider::findLiveRigidbody() const {
  for (const SceneObject* o = &object(); o; o = o->parent()) {
    Rigidbody* rb = o->getComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled() && rb->world_) return rb;
  }
  return nullptr;
}

void Collider::rebuildShape(bool convexOnly) {
  const glm::vec3 scale = transform().lossyScale();
  shape_ = buildShape(scale, convexOnly);
  if (!shape_) shape_ = std::make_unique<btEmptyShape>();
  shapeScale_ = scale;
  shapeConvexOnly_ = convexOnly;
}

void Collider::attach() {
  Rigidbody* rb = isCharacter() ? nullptr : findLiveRigidbody();
  if (rb && !isTrigger_) {
    rebuildShape(!rb->isKinematic());
    rb->addSolid(*this);
  } else if (rb) {
    rebuildShape(false);
    makeStandalone(BodyKind::MovingTrigger);
    rb->addRider(*this);
  } else {
    rebuildShape(false);
    makeStandalone(isCharacter() ? BodyKind::Character
                   : isTrigger_  ? BodyKind::StaticTrigger
                                 : BodyKind::Static);
  }
}

void Collider::detach() {
  if (Rigidbody* rb = rigidbody_) {
    rigidbody_ = nullptr;
    rb->removeCollider(*this);
  }
  dropStandalone();
}

void Collider::makeStandalone(BodyKind kind) {
  standalone_ = std::make_unique<btCollisionObject>();
  btCollisionObject& co = *standalone_;
  co.setCollisionShape(shape_.get());
  co.setUserPointer(static_cast<Component*>(this));
  co.setUserIndex(kOwnerCollider);
  co.setUserIndex2(static_cast<int>(slot_));
  int flags = 0;
  switch (kind) {
    case BodyKind::Static:
      flags = btCollisionObject::CF_STATIC_OBJECT;
      break;
    case BodyKind::StaticTrigger:
      flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
      break;
    case BodyKind::MovingTrigger:
      flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
      break;
    default:
      flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      break;
  }
  co.setCollisionFlags(flags);
  co.setWorldTransform(worldPose());
  co.setInterpolationWorldTransform(co.getWorldTransform());
  applyMaterial(co);
  world_->addToSimulation(&co, kind);
  // Sleeping statics are skipped by the step's bounds update; we update them when they move.
  if (kind == BodyKind::Static || kind == BodyKind::StaticTrigger) {
    co.setActivationState(ISLAND_SLEEPING);
  }
  world_->addRecord(&co, transform(), *this, recordIndex_, kind);
}

void Collider::dropStandalone() {
  if (!standalone_) return;
  world_->removeFromSimulation(standalone_.get());
  world_->removeRecord(recordIndex_);
  standalone_.reset();
}

void Collider::syncStandalone() {
  if (!standalone_) return;
  if (transform().lossyScale() != shapeScale_) {
    shapeChanged();
    return;
  }
  const btTransform pose = worldPose();
  // Unmoved (a transform flagged but set to the same place, or a new object's first sync):
  // Bullet's bounds update would fatten the proxy for nothing.
  if (pose == standalone_->getWorldTransform()) return;
  standalone_->setWorldTransform(pose);
  standalone_->setInterpolationWorldTransform(pose);
  world_->bullet().updateSingleAabb(standalone_.get());
}

void Collider::applyMaterial(btCollisionObject& object) const {
  object.setFriction(friction_);
  object.setRestitution(bounciness_);
}

}  // namespace rh
