/*
 * Keeps a collider's presence in the physics world in step with its component state. Enabling
 * enters the world and attach() picks a role: solid part of a live rigidbody, trigger riding along
 * with one, or an object standing alone. Solid parts have no collision object of their own, so
 * setters go either through the body or to the standalone object. Leaving runs in reverse:
 * detach() first, then the world, and last the shape and its triangles, which must not be freed
 * while Bullet still uses them.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_parts.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace rh {

Collider::Collider() : parts_(std::make_unique<Parts>()) {}

Collider::~Collider() {
  // Normally the collider left in onDisabled. This covers the engine tearing down, which runs
  // no callbacks: leave quietly so Bullet keeps nothing of ours.
  leaveQuietly();
}

void Collider::leaveQuietly() {
  if (!world_) return;
  detach();
  world_->leaveCollider(*this, false);
  parts_->shape.reset();
  parts_->triangles.reset();
}

void Collider::onEnabled() {
  // Has to come before attach(), which reaches the simulation through world_.
  PhysicsWorld::of(engine()).impl().enterCollider(*this);
  attach();
}

void Collider::onDisabled() {
  if (!world_) return;
  detach();
  world_->leaveCollider(*this, true);
  parts_->shape.reset();
  parts_->triangles.reset();
}

// Drops the links without calling the world or the body, unlike detach(), which goes through both.
void Collider::forgetWorld() {
  world_ = nullptr;
  rigidbody_ = nullptr;
  recordIndex_ = -1;
  parts_->standalone.reset();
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
  // Leaving clears world_, so the reference is taken beforehand; the check below reads a non-null
  // world_ as having entered again.
  PhysicsWorldImpl& w = *world_;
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
  // A riding trigger has a rigidbody too, but its pose lives in its own standalone object, so it
  // takes the other branch.
  if (rigidbody_ && !isTrigger_) {
    rigidbody_->collidersChanged();
  } else if (parts_->standalone) {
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
  applyMaterial();
  // A solid part has no standalone object, so applyMaterial() does nothing for it and the body has
  // to be told.
  if (rigidbody_ && !isTrigger_) rigidbody_->applySettings();
}

void Collider::setBounciness(float bounciness) {
  if (!(bounciness >= 0.0f && bounciness <= 1.0f)) {
    Log::error("Collider on \"" + object().name() +
               "\": bounciness must be between 0 and 1; ignored");
    return;
  }
  bounciness_ = bounciness;
  applyMaterial();
  if (rigidbody_ && !isTrigger_) rigidbody_->applySettings();
}

void Collider::shapeChanged() {
  if (!world_) return;
  if (rigidbody_ && !isTrigger_) {
    // The body leaves the simulation first: its compound must not outlive the old shape there.
    rigidbody_->collidersChanged();
    rebuildShape(shapeConvexOnly_);
  } else if (btCollisionObject* standalone = parts_->standalone.get()) {
    // Rebuilding frees the old shape, so the object leaves the simulation first. It returns under
    // the kind kept in its record, with its pose recomputed because a change of scale also moves a
    // scaled center.
    world_->removeFromSimulation(standalone);
    rebuildShape(shapeConvexOnly_);
    standalone->setCollisionShape(parts_->shape.get());
    const ColliderPose pose = worldPose();
    standalone->setWorldTransform(toBt(pose.position, pose.rotation));
    standalone->setInterpolationWorldTransform(standalone->getWorldTransform());
    world_->addToSimulation(standalone, world_->records_[recordIndex_].kind);
  }
}

ColliderPose Collider::worldPose() const {
  const Transform& t = transform();
  const glm::quat r = t.rotation();
  // Scale applies before rotation: center (1, 0, 0) at scale 2, turned 90 degrees about y, lands
  // at (0, 0, -2) from the object's origin.
  return {t.position() + r * (center_ * t.lossyScale()), r};
}

// Walks from the collider's own object up to the root, so the nearest body wins. A body that is
// disabled or not in the world is passed over and the search goes on above it.
Rigidbody* Collider::findLiveRigidbody() const {
  for (const SceneObject* o = &object(); o; o = o->parent()) {
    Rigidbody* rb = o->getComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled() && rb->world_) return rb;
  }
  return nullptr;
}

void Collider::rebuildShape(bool convexOnly) {
  const glm::vec3 scale = transform().lossyScale();
  BuiltShape built = buildBulletShape(describeShape(scale, convexOnly));
  parts_->shape = std::move(built.shape);  // the old shape goes before the triangles it used
  parts_->triangles = std::move(built.triangles);
  // Remembered so that syncStandalone() can tell a change of scale, which needs a new shape, from
  // a mere move.
  shapeScale_ = scale;
  shapeConvexOnly_ = convexOnly;
}

void Collider::attach() {
  Rigidbody* rb = isCharacter() ? nullptr : findLiveRigidbody();
  if (rb && !isTrigger_) {
    // A simulated body needs a convex shape; a kinematic one can take the shape as it is.
    rebuildShape(!rb->isKinematic());
    rb->addSolid(*this);
  } else if (rb) {
    rebuildShape(false);
    // The trigger keeps its own kinematic object without contact response, so it detects overlaps
    // but pushes nothing, and the body only carries it along.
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
    // Cleared before the call, so code reached from removeCollider() already sees the collider as
    // detached.
    rigidbody_ = nullptr;
    rb->removeCollider(*this);
  }
  dropStandalone();
}

void Collider::makeStandalone(BodyKind kind) {
  parts_->standalone = std::make_unique<btCollisionObject>();
  btCollisionObject& co = *parts_->standalone;
  co.setCollisionShape(parts_->shape.get());
  // The pointer passes through void*, so it must be read back as Component*, the type it is stored
  // as.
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
  const ColliderPose pose = worldPose();
  co.setWorldTransform(toBt(pose.position, pose.rotation));
  co.setInterpolationWorldTransform(co.getWorldTransform());
  applyMaterial();
  world_->addToSimulation(&co, kind);
  // Sleeping statics are skipped by the step's bounds update; we update them when they move.
  if (kind == BodyKind::Static || kind == BodyKind::StaticTrigger) {
    co.setActivationState(ISLAND_SLEEPING);
  }
  world_->addRecord(&co, transform(), *this, recordIndex_, kind);
}

// Does nothing for solid parts. Otherwise the object leaves the simulation and gives up its record
// before it is freed, since Bullet holds only a raw pointer to it.
void Collider::dropStandalone() {
  if (!parts_->standalone) return;
  world_->removeFromSimulation(parts_->standalone.get());
  world_->removeRecord(recordIndex_);
  parts_->standalone.reset();
}

void Collider::syncStandalone() {
  btCollisionObject* standalone = parts_->standalone.get();
  if (!standalone) return;
  // shapeChanged() also sets the new pose, so nothing is left to do after it.
  if (transform().lossyScale() != shapeScale_) {
    shapeChanged();
    return;
  }
  const ColliderPose worldAt = worldPose();
  const btTransform pose = toBt(worldAt.position, worldAt.rotation);
  // Unmoved (a transform flagged but set to the same place, or a new object's first sync):
  // Bullet's bounds update would fatten the proxy for nothing.
  if (pose == standalone->getWorldTransform()) return;
  standalone->setWorldTransform(pose);
  standalone->setInterpolationWorldTransform(pose);
  world_->bullet().updateSingleAabb(standalone);
}

void Collider::applyMaterial() const {
  btCollisionObject* object = parts_->standalone.get();
  if (!object) return;
  object->setFriction(friction_);
  object->setRestitution(bounciness_);
}

}  // namespace rh
